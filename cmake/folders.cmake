# kelm_add_folders(folder dir...): adds folder/dir (relative to the current source directory) for
# every dir listed. A listed folder without its CMakeLists.txt stops the configure: an incomplete
# tree must not build a library or a suite with a family silently missing.
function(kelm_add_folders folder)
  foreach(dir IN LISTS ARGN)
    set(path ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${dir})
    if(NOT EXISTS ${path}/CMakeLists.txt)
      file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${path}/CMakeLists.txt)
      message(FATAL_ERROR "${shown} is missing: the source tree is incomplete")
    endif()
    add_subdirectory(${path} ${CMAKE_CURRENT_BINARY_DIR}/${folder}/${dir})
  endforeach()
endfunction()
