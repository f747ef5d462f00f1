# volumetta_version_record(<target> <description> [MANIFEST <manifest>])
# Stores the version record described by <description> inside <target>'s file: on Windows
# as the VERSIONINFO resource (with <manifest> as the application manifest when given),
# elsewhere in a section of the executable that the Linux platform layer reads.
function(volumetta_version_record target description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "MANIFEST" "")
  get_filename_component(description "${description}" ABSOLUTE)
  get_filename_component(stem "${description}" NAME_WE)
  if(WIN32)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_version.rc")
    set(manifest_args)
    if(arg_MANIFEST)
      get_filename_component(arg_MANIFEST "${arg_MANIFEST}" ABSOLUTE)
      set(manifest_args --manifest "${arg_MANIFEST}")
    endif()
    add_custom_command(
      OUTPUT "${output}"
      COMMAND volumetta_versiongen --rc ${manifest_args} "${description}" "${output}"
      DEPENDS volumetta_versiongen "${description}" ${arg_MANIFEST}
      COMMENT "Version resource of ${target} from ${stem}"
      VERBATIM)
  else()
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_version.cpp")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND volumetta_versiongen "${description}" "${output}"
      DEPENDS volumetta_versiongen "${description}"
      COMMENT "Version record of ${target} from ${stem}"
      VERBATIM)
  endif()
  target_sources(${target} PRIVATE "${output}")
endfunction()
