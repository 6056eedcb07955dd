# bx_add_tests(DIR <dir> LIBS <libs...> [GROUPED [ALONE <suites...>] [SERIAL <suites...>]]
#              [LABELS <labels...>] [PROPERTIES <ctest props...>])
# The test_*.cpp files of DIR make one GoogleTest program for the folder, named after its
# path (vyr7/kz/tests -> vyr7_kz_tests). Each file has an interface library named after
# the file's path (vyr7/kz/tests/test_array.cpp -> vyr7_kz_tests_test_array), so a file's
# own needs are set on that name as INTERFACE: target_compile_definitions,
# target_link_libraries (linked into the folder's program) and add_dependencies. The
# files themselves compile in batches (see below), and a file's needs serve its batch.
# CTest lists every test case by its name. By default each case runs in a process of
# its own (the program with --gtest_filter), so a case never sees another's state.
# GROUPED saves a case its process (sanitizer start, the GL driver's libraries, the leak
# check at exit: about a second on a loaded machine): all cases of one test suite run in
# one process (scripts/grouped_tests.py; tests added at CTest time by
# cmake/BxGroupedTests.cmake), a CTest test of its own named prog/Suite, and each case's
# CTest test reports that case's result and output (scripts/grouped_report.sh). A case
# that crashes, leaks or times out ends its process and is reported failed; the cases
# after it go on in a fresh process. Each case still starts from its fixture's SetUp, so
# a grouped suite must not rely on state that only a fresh process gives; the suites
# named after ALONE do (the game keeps it for the life of the process on purpose), and
# each of their cases runs in a process of its own. The suites named after SERIAL run
# while no other test does: a window's focus is the shared display's, and another test's
# window taking it would send theirs focus events of its own.
# In the ThreadSanitizer tree (BX_TSAN) a folder's program holds only the files named
# in BX_TSAN_TESTS; its cases carry the label "tsan".
function(bx_add_tests)
  cmake_parse_arguments(ARG "GROUPED" "DIR" "LIBS;LABELS;PROPERTIES;ALONE;SERIAL" ${ARGN})
  if(NOT BX_TESTS)
    return()
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${ARG_DIR}/test_*.cpp)
  file(RELATIVE_PATH relative_dir ${CMAKE_SOURCE_DIR} ${ARG_DIR})
  string(MAKE_C_IDENTIFIER ${relative_dir} program)
  # The tests of a library with a public include root also see its private headers.
  get_filename_component(library_dir ${ARG_DIR} DIRECTORY)
  set(private_dirs ${ARG_DIR})
  foreach(lib ${ARG_LIBS})
    if(TARGET ${lib})
      get_target_property(private_dir ${lib} BX_PRIVATE_INCLUDE_DIR)
      if(private_dir STREQUAL library_dir)
        list(APPEND private_dirs ${private_dir})
      endif()
    endif()
  endforeach()
  set(sources)
  set(file_targets)
  foreach(src ${test_sources})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${src})
    string(REGEX REPLACE "\\.cpp$" "" relative ${relative})
    string(MAKE_C_IDENTIFIER ${relative} target)
    add_library(${target} INTERFACE)
    if(NOT BX_TSAN OR target IN_LIST BX_TSAN_TESTS)
      list(APPEND sources ${src})
      list(APPEND file_targets ${target})
    endif()
  endforeach()
  if(NOT sources)
    return()
  endif()
  # The files compile together, eight to a source (a unity build): the headers and the
  # templates the files share are compiled once a batch, which cuts the tests' compile
  # time by two fifths. So two files of one folder must not define the same name, not
  # even in an anonymous namespace; a file that cannot share its source is set
  # SKIP_UNITY_BUILD_INCLUSION.
  set(objects ${program}_files)
  add_library(${objects} OBJECT EXCLUDE_FROM_ALL ${sources})
  bx_test_code(${objects})
  target_link_libraries(${objects} PRIVATE ${ARG_LIBS} GTest::gtest ${file_targets})
  target_include_directories(${objects} PRIVATE ${private_dirs})
  target_precompile_headers(${objects} REUSE_FROM bx_test_pch)
  set_target_properties(${objects} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  add_executable(${program})
  if(ARG_GROUPED)
    set(main bxgroupedmain)
  else()
    set(main GTest::gtest_main)
  endif()
  # Linking the object libraries brings their objects and whatever each links.
  target_link_libraries(${program} PRIVATE ${objects} ${ARG_LIBS} GTest::gtest ${main})
  set_property(GLOBAL APPEND PROPERTY BX_TEST_PROGRAMS ${program})
  set(labels ${ARG_LABELS})
  if(BX_TSAN)
    list(APPEND labels tsan)
  endif()
  if(ARG_GROUPED)
    if(ARG_PROPERTIES)
      message(FATAL_ERROR "bx_add_tests(${relative_dir}): PROPERTIES are for cases run one to a process")
    endif()
    bx_group_tests(${program} "${labels}" "${ARG_ALONE}" "${ARG_SERIAL}")
    return()
  endif()
  set(props TIMEOUT 300)
  if(labels)
    list(APPEND props LABELS "${labels}")
  endif()
  # Listing the cases starts the program once; on a loaded machine that can take far
  # longer than the 5 seconds CTest allows by default, which fails the whole run.
  gtest_discover_tests(${program}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 300
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    PROPERTIES ${props} ${ARG_PROPERTIES})
endfunction()

# The tests of a GROUPED program: CTest runs cmake/BxGroupedTests.cmake before the
# tests, which lists the program's cases and adds the suites' runs and the cases' reports.
function(bx_group_tests program labels alone serial)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_grouped_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(BX_PROGRAM [==[$<TARGET_FILE:${program}>]==])
set(BX_PROGRAM_NAME [==[${program}]==])
set(BX_WORKING_DIRECTORY [==[${CMAKE_BINARY_DIR}/bin]==])
set(BX_TESTS_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${program}_grouped_tests.cmake]==])
set(BX_RESULTS_DIR [==[${CMAKE_CURRENT_BINARY_DIR}/${program}_results]==])
set(BX_PYTHON [==[${BX_PYTHON}]==])
set(BX_SCRIPTS [==[${CMAKE_SOURCE_DIR}/scripts]==])
set(BX_CASE_TIMEOUT 300)
set(BX_LABELS [==[${labels}]==])
set(BX_ALONE_SUITES [==[${alone}]==])
set(BX_SERIAL_SUITES [==[${serial}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/BxGroupedTests.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# bx_find_python(): sets BX_PYTHON to the interpreter the grouped tests' driver runs
# under: the interpreter itself, not a version manager's wrapper script, which takes
# seconds to start on a loaded machine. Called once: each look-up starts the wrapper
# several times, a good part of the configure time when made for every test program.
macro(bx_find_python)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
    OUTPUT_VARIABLE BX_PYTHON OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endmacro()

# bx_test_code(<target>): compiles the target as the tests' own code, without the tree's
# optimisation and coverage instrumentation. A test file's own code runs little, yet its
# many assertions compile about twice as slowly optimised; the code it drives keeps the
# tree's optimisation and its coverage.
function(bx_test_code target)
  set(product_only ${BX_OPTIMIZE_OPTIONS} ${BX_COVERAGE_OPTIONS})
  if(NOT product_only)
    return()
  endif()
  get_target_property(options ${target} COMPILE_OPTIONS)
  list(REMOVE_ITEM options ${product_only})
  set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()

# The precompiled header every test object reuses: GoogleTest and the standard headers
# the tests include most. Made once per build tree.
function(bx_test_precompiled_header)
  set(source ${CMAKE_BINARY_DIR}/bx_test_pch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Builds the tests' precompiled header.\n")
  add_library(bx_test_pch OBJECT EXCLUDE_FROM_ALL ${source})
  bx_test_code(bx_test_pch)
  target_link_libraries(bx_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(bx_test_pch PRIVATE
    <gtest/gtest.h>
    <algorithm> <array> <atomic> <chrono> <condition_variable> <cstdint> <cstdio> <cstdlib>
    <cstring> <filesystem> <fstream> <functional> <map> <memory> <mutex> <set> <sstream>
    <string> <thread> <vector>)
endfunction()

# bx_add_benchmark(<name> <source> LIBS <libs...> [PAIRS <product> <baseline>...])
# PAIRS names each product benchmark with the baseline it is measured against, in the
# same program; the test command prints each pair's ratio (scripts/bench_ratios.py). A
# product name also covers its runs with arguments ("FrameworkSends" -> "FrameworkSends/64",
# compared with "BareSendLoop/64").
function(bx_add_benchmark name source)
  cmake_parse_arguments(ARG "" "" "LIBS;PAIRS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-bin)
  set_property(GLOBAL APPEND PROPERTY BX_BENCHMARK_PROGRAMS ${name})
  list(LENGTH ARG_PAIRS count)
  math(EXPR odd "${count} % 2")
  if(odd)
    message(FATAL_ERROR "bx_add_benchmark(${name}): PAIRS takes a product and a baseline each")
  endif()
  set(pairs "")
  while(ARG_PAIRS)
    list(POP_FRONT ARG_PAIRS product baseline)
    string(APPEND pairs "${product} ${baseline}\n")
  endwhile()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/bench-bin/${name}.pairs CONTENT "${pairs}")
endfunction()

# bx_add_fuzzer(<name> <source> LIBS <libs...>)
function(bx_add_fuzzer name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-bin)
  set_property(GLOBAL APPEND PROPERTY BX_FUZZER_PROGRAMS ${name})
endfunction()

# bx_add_writer_subdirectory(<dir>): adds a folder of tools that only write inputs and
# data, without the coverage instrumentation of the code under test: nothing fuzzes them.
function(bx_add_writer_subdirectory dir)
  get_directory_property(options COMPILE_OPTIONS)
  if(BX_COVERAGE_OPTIONS)
    set(plain ${options})
    list(REMOVE_ITEM plain ${BX_COVERAGE_OPTIONS})
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "${plain}")
  endif()
  add_subdirectory(${dir})
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${options}")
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
