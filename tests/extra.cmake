# Front-end tests: Vitest for the page's own logic, and the built page in
# Debian's Chromium (opened from disk as the exported web build is, and served
# by this build's program in its loopback mode).
set(web_dir ${PROJECT_SOURCE_DIR}/web)

add_test(NAME web_unit COMMAND npm test --prefix ${web_dir})
set_tests_properties(web_unit PROPERTIES LABELS web TIMEOUT 300)

if(TARGET orv_shell)
  add_test(NAME web_exported_page COMMAND node --test ${web_dir}/browser-tests/exported-build.test.mjs)
  set_tests_properties(web_exported_page PROPERTIES
      LABELS web TIMEOUT 300
      ENVIRONMENT "ORVELLINE_WEB_DIST=${PROJECT_BINARY_DIR}/web_export")
endif()
