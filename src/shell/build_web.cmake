# Runs the front end's production build and copies its output beside the
# program as web_export. Called by the build (cmake -P) with WEB_DIR, OUT_DIR
# and STAMP set. Two build folders may run this at once: the lock keeps one
# npm build in web/ at a time.
if(NOT EXISTS "${WEB_DIR}/node_modules")
  message(FATAL_ERROR "web/node_modules is missing: run scripts/setup first "
                      "(it installs the front end's packages with npm ci).")
endif()
find_program(NPM npm)
if(NOT NPM)
  message(FATAL_ERROR "npm was not found: run scripts/setup first.")
endif()

file(LOCK "${WEB_DIR}/node_modules/.orvelline-build.lock" GUARD PROCESS TIMEOUT 900)
execute_process(COMMAND "${NPM}" run build
                WORKING_DIRECTORY "${WEB_DIR}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the front end's build (npm run build in web/) failed")
endif()
if(NOT EXISTS "${WEB_DIR}/dist/index.html")
  message(FATAL_ERROR "the front end's build left no web/dist/index.html")
endif()
file(REMOVE_RECURSE "${OUT_DIR}")
file(COPY "${WEB_DIR}/dist/" DESTINATION "${OUT_DIR}")
file(TOUCH "${STAMP}")
