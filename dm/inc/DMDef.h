// Common ground of the toolkit: the Windows headers, result codes and the 32-bit guard.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

// Blocks, thunks and handle encodings assume 32-bit pointers.
static_assert(sizeof(void*) == 4, "the toolkit is built for 32-bit Windows only");

namespace DM {

// A DUI window handle: 1, 2, 3, ... in order of control construction; 0 means no control.
typedef unsigned long DUIWND;

struct DMPositionTag;
typedef DMPositionTag* DMPOSITION; // opaque place in a map or list; null: none

// Result codes shared by the toolkit.
enum DMCode : int {
    DM_ECODE_OK = 0,
    DM_ECODE_FAIL = 1,
    // Attribute handlers: handled, and the control, its parent, or the parent's layout and
    // paint must be redone. Turned into that work when set on a live control, ignored while
    // loading from XML.
    DM_ECODE_ATTR_REPAINT = 2,
    DM_ECODE_ATTR_PARENTREPAINT = 3,
    DM_ECODE_ATTR_RELAYOUT = 4,
    DM_ECODE_NOTIMPL = 5,        // the implementation does not support the operation
    DM_ECODE_SMALLBUF = 6,       // the buffer is too small
    DM_ECODE_NOXMLNODE = 200,    // no XML node to configure from
    DM_ECODE_NOLOOP = 301,       // no message loop can be registered for the thread
    DM_ECODE_REG_EXISTS = 400,   // a class of that name is already registered for the type
    DM_ECODE_REG_BADARG = 401,   // no output pointer given
    DM_ECODE_REG_NOTYPE = 402,   // no class at all is registered for the type
    DM_ECODE_REG_ISDEFAULT = 403,// the class is already the type's default
};

} // namespace DM
