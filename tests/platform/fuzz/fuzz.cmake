# libFuzzer build of the dialog-template reader, included with the bitmap
# target's tests/sprite/fuzz/fuzz.cmake (which sets up clang, the sanitizers
# and libwin16's fuzzer instrumentation).
add_executable(dlgtemplate_fuzz ${CMAKE_SOURCE_DIR}/tests/platform/dlgtemplate_fuzz.cpp)
target_include_directories(dlgtemplate_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/platform)
target_compile_options(dlgtemplate_fuzz PRIVATE -fsanitize=fuzzer ${FUZZ_SANITIZERS})
target_link_options(dlgtemplate_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(dlgtemplate_fuzz PRIVATE win16)

# New inputs go to a corpus folder in the build; the seeds are only read.
set(DLG_FUZZ_WORK_CORPUS ${CMAKE_BINARY_DIR}/fuzz-corpus/dlgtemplate)
add_test(NAME dlgtemplate_fuzz
         COMMAND sh -c "mkdir -p '${DLG_FUZZ_WORK_CORPUS}' && exec '$<TARGET_FILE:dlgtemplate_fuzz>' -runs=200000 -max_len=2048 -seed=1 -artifact_prefix='${CMAKE_BINARY_DIR}/dlgtemplate-' '${DLG_FUZZ_WORK_CORPUS}' '${CMAKE_SOURCE_DIR}/tests/platform/corpus'")
set_tests_properties(dlgtemplate_fuzz PROPERTIES TIMEOUT 900)
