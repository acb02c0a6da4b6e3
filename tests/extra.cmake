# The integrations tests run an HTTPS stand-in for the AI services in process
# (Debian's cpp-httplib, built with OpenSSL).
if(TARGET integrations_tests)
  pkg_check_modules(TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  target_link_libraries(integrations_tests PRIVATE PkgConfig::TEST_HTTPLIB)
endif()
