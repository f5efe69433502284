# libFuzzer build of the .BMP loader and DIB drawing: only libwin16, the
# sprite toolkit and the target. Configure a build of its own with clang:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DZORBEL_FUZZ=ON -DZORBEL_TESTS=OFF -DZORBEL_BENCH=OFF
#   cmake --build build-fuzz --target dibfile_fuzz && ctest --test-dir build-fuzz
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ZORBEL_FUZZ needs clang (CC=clang CXX=clang++)")
endif()
enable_testing()

set(FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
target_compile_options(win16 PRIVATE -fsanitize=fuzzer-no-link ${FUZZ_SANITIZERS})
# clang links the sanitizer runtimes into the fuzzer executable only, so the
# library's references to them stay undefined until it is loaded there.
target_link_options(win16 PRIVATE -fsanitize=address,undefined -Wl,-z,undefs)

file(GLOB FUZZ_SPRITE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sprite/*.cpp)
add_executable(dibfile_fuzz ${CMAKE_SOURCE_DIR}/tests/sprite/dibfile_fuzz.cpp ${FUZZ_SPRITE_SOURCES})
target_include_directories(dibfile_fuzz PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform)
target_compile_options(dibfile_fuzz PRIVATE -fsanitize=fuzzer ${FUZZ_SANITIZERS})
target_link_options(dibfile_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(dibfile_fuzz PRIVATE win16)

# New inputs go to a corpus folder in the build; the seeds are only read.
set(FUZZ_WORK_CORPUS ${CMAKE_BINARY_DIR}/fuzz-corpus/dibfile)
add_test(NAME dibfile_fuzz
         COMMAND sh -c "mkdir -p '${FUZZ_WORK_CORPUS}' && exec '$<TARGET_FILE:dibfile_fuzz>' -runs=20000 -max_len=4096 -seed=1 -artifact_prefix='${CMAKE_BINARY_DIR}/' '${FUZZ_WORK_CORPUS}' '${CMAKE_SOURCE_DIR}/tests/sprite/corpus'")
set_tests_properties(dibfile_fuzz PROPERTIES TIMEOUT 900)
