# Front-end tests: Vitest for the page's own logic.
set(web_dir ${PROJECT_SOURCE_DIR}/web)

add_test(NAME web_unit COMMAND npm test --prefix ${web_dir})
set_tests_properties(web_unit PROPERTIES LABELS web TIMEOUT 300)
