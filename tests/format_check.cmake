# The sources follow .clang-format:
#   cmake -DCLANG_FORMAT=clang-format -DSOURCE_DIR=. -P tests/format_check.cmake
set(folders math params sim scene input exercise run cli app config_ui res tests bench)
set(files "")
foreach(folder ${folders})
  file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  list(APPEND files ${found})
endforeach()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror --style=file ${files}
                RESULT_VARIABLE status ERROR_VARIABLE complaints)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${complaints}\nThe files above do not follow .clang-format: run\n"
                      "  clang-format -i FILE...")
endif()
