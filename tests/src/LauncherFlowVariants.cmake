# Launchers built from the same objects with other string tables, packs or registrations, for
# the flow test's exit codes: a registration that fails; an empty start page, an empty
# game-entry prefix; the pack without the login layout, with the login layout cut short, or
# without the global definitions; the pack without the game layout, or with it cut short.
set(FLOW_VARIANT_DIR ${CMAKE_CURRENT_BINARY_DIR}/flow-variants)
file(MAKE_DIRECTORY ${FLOW_VARIANT_DIR})

# flow_variant(NAME ZIP START_URL PREFIX [SOURCES files...])
function(flow_variant name zip start prefix)
  cmake_parse_arguments(V "" "" "SOURCES" ${ARGN})
  set(PACK_VARIANT_ZIP ${zip})
  set(LAUNCHER_START_URL "${start}")
  set(LAUNCHER_ENTRY_PREFIX "${prefix}")
  launcher_resources(${name}_res ${CMAKE_CURRENT_SOURCE_DIR}/launcher_variant.rc.in DEPENDS ${LAUNCHER_ICON} ${zip})
  add_dependencies(${name}_res launcher_res)
  launcher_executable(${name} ${name}_res SOURCES ${V_SOURCES})
endfunction()

# flow_pack(OUT MODE ENTRY): a spoilt copy of the built pack, made by make-pack-variant.sh.
function(flow_pack out mode entry)
  add_custom_command(OUTPUT ${out}
    COMMAND ${PACK_VARIANT_SCRIPT} ${mode} ${LAUNCHER_SKIN_ZIP} ${entry} ${out}
    DEPENDS ${LAUNCHER_SKIN_ZIP} ${PACK_VARIANT_SCRIPT}
    COMMENT "Skin pack variant: ${mode} ${entry}")
endfunction()

flow_variant(flow_variant_regfail ${LAUNCHER_SKIN_ZIP} ${LAUNCHER_START_URL} ${LAUNCHER_ENTRY_PREFIX}
             SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/launcher_regfail_classes.cpp)
flow_variant(flow_variant_nostart ${LAUNCHER_SKIN_ZIP} "" ${LAUNCHER_ENTRY_PREFIX})
flow_variant(flow_variant_noprefix ${LAUNCHER_SKIN_ZIP} ${LAUNCHER_START_URL} "")

flow_pack(${FLOW_VARIANT_DIR}/nologin.zip drop layout/xml/dui_loginwnd.xml)
flow_variant(flow_variant_nologin ${FLOW_VARIANT_DIR}/nologin.zip ${LAUNCHER_START_URL} ${LAUNCHER_ENTRY_PREFIX})
flow_pack(${FLOW_VARIANT_DIR}/badlogin.zip garble layout/xml/dui_loginwnd.xml)
flow_variant(flow_variant_badlogin ${FLOW_VARIANT_DIR}/badlogin.zip ${LAUNCHER_START_URL} ${LAUNCHER_ENTRY_PREFIX})
flow_pack(${FLOW_VARIANT_DIR}/noglobal.zip drop layout/xml/global.xml)
flow_variant(flow_variant_noglobal ${FLOW_VARIANT_DIR}/noglobal.zip ${LAUNCHER_START_URL} ${LAUNCHER_ENTRY_PREFIX})

flow_pack(${FLOW_VARIANT_DIR}/nogame.zip drop layout/xml/dui_gamewnd.xml)
flow_variant(flow_variant_nogame ${FLOW_VARIANT_DIR}/nogame.zip ${LAUNCHER_START_URL} ${LAUNCHER_ENTRY_PREFIX})
flow_pack(${FLOW_VARIANT_DIR}/badgame.zip garble layout/xml/dui_gamewnd.xml)
flow_variant(flow_variant_badgame ${FLOW_VARIANT_DIR}/badgame.zip ${LAUNCHER_START_URL} ${LAUNCHER_ENTRY_PREFIX})

set(FLOW_VARIANTS flow_variant_regfail flow_variant_nostart flow_variant_noprefix flow_variant_nologin
    flow_variant_badlogin flow_variant_noglobal flow_variant_nogame flow_variant_badgame)
