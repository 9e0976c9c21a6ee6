# kxu_add_test(<name> SOURCES <files...> [LIBS <targets...>] [GUI])
# One GoogleTest executable, its tests discovered into CTest.
# GUI tests run on the offscreen platform.
function(kxu_add_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE kxu_test_support ${T_LIBS} GTest::gtest GTest::gmock)
  set(env "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" "QT_QPA_PLATFORM=offscreen")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()
