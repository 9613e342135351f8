# Fuzz targets: each tests/fuzz/<target>.cpp. Every build makes fuzz_replay_<target> (the target with a
# small driver main) and the test fuzz_<target>, which replays the inputs that once crashed it, kept in
# tests/fuzz/regressions/<target>/, and its seed inputs. A clang build with PRISMHOP_FUZZ=ON (see scripts/fuzz) also makes the
# libFuzzer executable fuzz_<target>.
file(GLOB PRISMHOP_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*.cpp)
list(FILTER PRISMHOP_FUZZ_SOURCES EXCLUDE REGEX "/ReplayMain\\.cpp$")
foreach(src ${PRISMHOP_FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(fuzz_replay_${name} ${src} ${CMAKE_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
  target_include_directories(fuzz_replay_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(fuzz_replay_${name} PRIVATE prismhop_game)
  add_test(NAME fuzz_${name} COMMAND fuzz_replay_${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/regressions/${name}
                                    ${CMAKE_SOURCE_DIR}/tests/fuzz/seeds/${name})
  set_tests_properties(fuzz_${name} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;PRISMHOP_ASSETS=${CMAKE_SOURCE_DIR}/assets"
    TIMEOUT 600)
  if(PRISMHOP_FUZZ)
    add_executable(fuzz_${name} ${src})
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(fuzz_${name} PRIVATE prismhop_game)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
endforeach()
