# Launchers built from the same objects with other resource scripts, for the pack-stage test:
# no skin pack at all, the shipped pack cut in half, and the pack without its themes index.
set(PACK_VARIANT_DIR ${CMAKE_CURRENT_BINARY_DIR}/pack-variants)
file(MAKE_DIRECTORY ${PACK_VARIANT_DIR})
set(PACK_VARIANT_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/make-pack-variant.sh)
file(GLOB_RECURSE PACK_VARIANT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/res/pack/*)

launcher_resources(pack_variant_nopack_res ${CMAKE_CURRENT_SOURCE_DIR}/launcher_nopack.rc.in
                   DEPENDS ${LAUNCHER_ICON})
add_dependencies(pack_variant_nopack_res launcher_res)
launcher_executable(pack_variant_nopack pack_variant_nopack_res)

# Each archive belongs to one resource library, so no two targets run its command.
add_custom_command(OUTPUT ${PACK_VARIANT_DIR}/truncated.zip
  COMMAND ${PACK_VARIANT_SCRIPT} truncated ${LAUNCHER_SKIN_ZIP} ${PACK_VARIANT_DIR}/truncated.zip
  DEPENDS ${LAUNCHER_SKIN_ZIP} ${PACK_VARIANT_SCRIPT}
  COMMENT "Cutting the skin pack in half")
set(PACK_VARIANT_ZIP ${PACK_VARIANT_DIR}/truncated.zip)
launcher_resources(pack_variant_truncated_res ${CMAKE_CURRENT_SOURCE_DIR}/launcher_variant.rc.in
                   DEPENDS ${LAUNCHER_ICON} ${PACK_VARIANT_ZIP})
add_dependencies(pack_variant_truncated_res launcher_res)
launcher_executable(pack_variant_truncated pack_variant_truncated_res)

add_custom_command(OUTPUT ${PACK_VARIANT_DIR}/nothemes.zip
  COMMAND ${PACK_VARIANT_SCRIPT} without ${PROJECT_SOURCE_DIR}/res/pack themes/dmindex.xml
          ${PACK_VARIANT_DIR}/nothemes.zip
  DEPENDS ${PACK_VARIANT_SOURCES} ${PACK_VARIANT_SCRIPT}
  COMMENT "Packing the skin pack without its themes index")
set(PACK_VARIANT_ZIP ${PACK_VARIANT_DIR}/nothemes.zip)
launcher_resources(pack_variant_nothemes_res ${CMAKE_CURRENT_SOURCE_DIR}/launcher_variant.rc.in
                   DEPENDS ${LAUNCHER_ICON} ${PACK_VARIANT_ZIP})
add_dependencies(pack_variant_nothemes_res launcher_res)
launcher_executable(pack_variant_nothemes pack_variant_nothemes_res)
