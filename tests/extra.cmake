# Front-end tests: Vitest for the page's own logic, and the built page in
# Debian's Chromium, opened from disk as the exported web build is and served
# by this build's program.
set(web_dir ${PROJECT_SOURCE_DIR}/web)

add_test(NAME web_unit COMMAND npm test --prefix ${web_dir})
set_tests_properties(web_unit PROPERTIES LABELS web TIMEOUT 300)

if(TARGET orv_shell)
  add_test(NAME web_exported_page COMMAND node --test ${web_dir}/browser-tests/exported-build.test.mjs)
  set_tests_properties(web_exported_page PROPERTIES
      LABELS web TIMEOUT 300
      ENVIRONMENT "ORVELLINE_WEB_DIST=${PROJECT_BINARY_DIR}/web_export")

  # The served page against the real back end (orvelline --serve), one file
  # per flow. Each saves its screenshots into the build folder to look at.
  foreach(flow sign-in error-log dashboards admin-console integrations first-run statements-pdf web-deploy
               clients-documents clients-documents-intake working-area report-steps bulk-intake
               intake-uploads review-screens secretary client-portal)
    string(REPLACE "-" "_" name ${flow})
    add_test(NAME web_${name} COMMAND node --test ${web_dir}/browser-tests/${flow}.test.mjs)
    set_tests_properties(web_${name} PROPERTIES
        LABELS web TIMEOUT 300
        ENVIRONMENT "ORVELLINE_BIN=$<TARGET_FILE:orvelline>;ORVELLINE_SCREENSHOT_DIR=${PROJECT_BINARY_DIR}/screenshots")
  endforeach()
endif()

# The integrations and client-portal tests run an HTTPS stand-in for the AI
# services in process (Debian's cpp-httplib, built with OpenSSL).
pkg_check_modules(TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
foreach(program integrations_tests client_tests)
  if(TARGET ${program})
    target_link_libraries(${program} PRIVATE PkgConfig::TEST_HTTPLIB)
  endif()
endforeach()

# The real program's window as a person starts it, on a virtual display.
if(TARGET orv_shell)
  add_test(NAME shell_window_smoke
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/shell/window_smoke.sh $<TARGET_FILE:orvelline>)
  set_tests_properties(shell_window_smoke PROPERTIES LABELS shell TIMEOUT 300)
endif()

# WebKit's JavaScriptCore releases its own shared pointers through the
# instrumented copies of libstdc++'s inline code in the test program; their
# vptr check then misreads the library's objects.
if(TARGET shell_tests AND ORV_SANITIZE)
  target_compile_options(shell_tests PRIVATE -fno-sanitize=vptr)
  target_link_options(shell_tests PRIVATE -fno-sanitize=vptr)
endif()
