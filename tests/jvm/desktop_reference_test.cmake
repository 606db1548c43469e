# desktop_reference.cmake with a stand-in for the game that counts its runs: the reference is made
# on the first run, kept while the executable, the resources and the play stay the same, made again
# when any of them changes, and a failed play leaves nothing that a later run could keep.
#   cmake -DWORK=dir -P desktop_reference_test.cmake
set(keeper "${CMAKE_CURRENT_LIST_DIR}/desktop_reference.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/resources")
file(WRITE "${WORK}/resources/pop.plist" "<plist/>")
set(reference "${WORK}/reference")

# Writes the play script where it is asked to, and counts the run.
function(write_game name exit_code)
  file(WRITE "${WORK}/${name}" "#!/bin/sh
for argument; do
  [ \"$previous\" = --play-script ] && script=$argument
  previous=$argument
done
echo run >> '${WORK}/runs'
mkdir -p \"$(dirname \"$script\")\" && echo play > \"$script\"
exit ${exit_code}
")
  file(CHMOD "${WORK}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
write_game(game 0)
write_game(broken-game 3)

# Runs the keeper and checks how many plays have been made in all so far, and whether it worked.
function(expect what game seed plays works)
  execute_process(COMMAND ${CMAKE_COMMAND} -DPAWVELLA=${WORK}/${game} -DRESOURCES=${WORK}/resources
                          -DREFERENCE=${reference} -DSEED=${seed} -P ${keeper}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  set(made 0)
  if(EXISTS "${WORK}/runs")
    file(STRINGS "${WORK}/runs" runs)
    list(LENGTH runs made)
  endif()
  if(works AND NOT result EQUAL 0)
    message(SEND_ERROR "${what}: the keeper failed (${result})")
  elseif(NOT works AND result EQUAL 0)
    message(SEND_ERROR "${what}: a failed play passed")
  endif()
  if(NOT made EQUAL plays)
    message(SEND_ERROR "${what}: ${made} plays made in all, not ${plays}")
  endif()
endfunction()

expect("the first run" game 7 1 TRUE)
expect("a second run with nothing changed" game 7 1 TRUE)
file(APPEND "${WORK}/resources/pop.plist" " ")
expect("a resource changed" game 7 2 TRUE)
file(WRITE "${WORK}/resources/new.png" "picture")
expect("a resource added" game 7 3 TRUE)
expect("another seed" game 8 4 TRUE)
expect("the same seed again" game 8 4 TRUE)
file(APPEND "${WORK}/game" "# rebuilt\n")
expect("the game rebuilt" game 8 5 TRUE)
expect("a play that fails" broken-game 8 6 FALSE)
if(EXISTS "${reference}")
  message(SEND_ERROR "a failed play left ${reference} behind")
endif()
expect("the next run after a failed play" game 8 7 TRUE)
