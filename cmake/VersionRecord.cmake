# volumetta_version_record(<target> <description>)
# Stores the version record described by <description> inside <target>'s file.
function(volumetta_version_record target description)
  get_filename_component(description "${description}" ABSOLUTE)
  get_filename_component(stem "${description}" NAME_WE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_version.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND volumetta_versiongen "${description}" "${output}"
    DEPENDS volumetta_versiongen "${description}"
    COMMENT "Version record of ${target} from ${stem}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
