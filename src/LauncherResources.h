// The resource ids of the launcher's executable, one set for its resource script and its code
// (so plain preprocessor definitions).
#pragma once

#define IDR_SKIN_PACK 101      // the skin pack, of resource type "ZIP"
#define IDI_LAUNCHER 101       // the windows' icon
#define IDS_START_URL 103      // the login window's start page
#define IDS_ENTRY_PREFIX 104   // the game-entry prefix
#define IDS_TRUSTED_HOSTS 105  // origins whose pages may enter the game through window.external
                               // (empty: the hosts of the other two)
