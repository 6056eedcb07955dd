# bx_add_tests(DIR <dir> LIBS <libs...> [LABELS <labels...>] [PROPERTIES <ctest props...>])
# Every test_*.cpp in DIR becomes its own GoogleTest program, so one broken test file
# never hides the others; each test case is registered with CTest when the tests run.
function(bx_add_tests)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;LABELS;PROPERTIES" ${ARGN})
  if(NOT BX_TESTS)
    return()
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${ARG_DIR}/test_*.cpp)
  foreach(src ${test_sources})
    # Named after its path, e.g. vyr7/kz/tests/test_array.cpp -> vyr7_kz_tests_test_array.
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${src})
    string(REGEX REPLACE "\\.cpp$" "" relative ${relative})
    string(MAKE_C_IDENTIFIER ${relative} target)
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${ARG_DIR})
    # The tests of a library with a public include root also see its private headers.
    get_filename_component(library_dir ${ARG_DIR} DIRECTORY)
    foreach(lib ${ARG_LIBS})
      if(TARGET ${lib})
        get_target_property(private_dir ${lib} BX_PRIVATE_INCLUDE_DIR)
        if(private_dir STREQUAL library_dir)
          target_include_directories(${target} PRIVATE ${private_dir})
        endif()
      endif()
    endforeach()
    set(props TIMEOUT 300)
    if(ARG_LABELS)
      list(APPEND props LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
      PROPERTIES ${props} ${ARG_PROPERTIES})
  endforeach()
endfunction()

# bx_add_benchmark(<name> <source> LIBS <libs...>)
function(bx_add_benchmark name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-bin)
endfunction()

# bx_add_fuzzer(<name> <source> LIBS <libs...>)
function(bx_add_fuzzer name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-bin)
endfunction()

# bx_public_headers(<target> DIR <dir> [PRIVATE <header names...>])
# Gives a library one include root that holds only its public headers: every header of
# DIR except those named *private.h or *internal.h and those listed as PRIVATE. The root
# is a folder of the build tree with one forwarding header per public header, so the
# compiler's messages still name the real file and a new header needs no list entry.
# The library's own sources, and its tests (see bx_add_tests), see DIR itself.
function(bx_public_headers target)
  cmake_parse_arguments(ARG "" "DIR" "PRIVATE" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(GLOB headers CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
  file(GLOB stale ${root}/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    if(name MATCHES "(private|internal)\\.h$" OR name IN_LIST ARG_PRIVATE)
      continue()
    endif()
    list(REMOVE_ITEM stale ${root}/${name})
    file(CONFIGURE OUTPUT ${root}/${name}
         CONTENT "// Public header of ${target}; the real one is in the source tree.\n#include \"${header}\"\n")
  endforeach()
  if(stale)
    file(REMOVE ${stale})
  endif()
  target_include_directories(${target} PUBLIC ${root} PRIVATE ${ARG_DIR})
  set_property(TARGET ${target} PROPERTY BX_PRIVATE_INCLUDE_DIR ${ARG_DIR})
endfunction()
