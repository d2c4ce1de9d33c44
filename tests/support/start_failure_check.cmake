# Runs the player headless with an audio output that does not exist and checks
# that it ends at once with a non-zero code and the reason on standard error.
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{TOLVANE_AUDIO_OUTPUT} no-such-audio-output)
# Nothing is fetched before the window exists; an address nobody answers keeps it so.
set(ENV{TOLVANE_STATION_URL} "http://127.0.0.1:9/")
execute_process(COMMAND ${PLAYER}
                RESULT_VARIABLE code
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                TIMEOUT 30)
if(code EQUAL 0 OR NOT code MATCHES "^[0-9]+$")
  message(FATAL_ERROR "The player ended with \"${code}\", expected a non-zero exit code.\nstderr: ${err}")
endif()
if(NOT err MATCHES "could not start: .*audio")
  message(FATAL_ERROR "No reason on standard error: ${err}")
endif()
