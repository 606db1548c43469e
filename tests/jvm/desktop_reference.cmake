# The desktop's headless autoplay that the JVM host replays: its play script and a picture of every
# milestone, in REFERENCE. The autoplay is the same frame for frame for the same executable,
# resources and command line, so a reference made from the same of all three is kept, and made
# again only when one of them changes (its key, written last, is the hash of all three).
#   cmake -DPAWVELLA=exe -DRESOURCES=dir -DREFERENCE=dir -DSEED=n -P desktop_reference.cmake
foreach(needed PAWVELLA RESOURCES REFERENCE SEED)
  if(NOT DEFINED ${needed})
    message(FATAL_ERROR "desktop_reference.cmake: -D${needed}= is missing")
  endif()
endforeach()

set(arguments --headless --autoplay --size 768x1024 --language en --seed ${SEED}
              --screenshots ${REFERENCE} --play-script ${REFERENCE}/play.txt)

file(SHA256 "${PAWVELLA}" executable_hash)
set(facts "${arguments}\n${executable_hash}\n")
file(GLOB_RECURSE resource_files LIST_DIRECTORIES false "${RESOURCES}/*")
list(SORT resource_files)
foreach(file IN LISTS resource_files)
  file(RELATIVE_PATH name "${RESOURCES}" "${file}")
  file(SHA256 "${file}" hash)
  string(APPEND facts "${name} ${hash}\n")
endforeach()
string(SHA256 key "${facts}")

set(key_file "${REFERENCE}/reference.key")
if(EXISTS "${key_file}" AND EXISTS "${REFERENCE}/play.txt")
  file(READ "${key_file}" kept_key)
  if(kept_key STREQUAL key)
    message("the desktop reference of the last run is kept: the game, its resources and the play are unchanged")
    return()
  endif()
endif()

# Made afresh: nothing of an older reference may be mistaken for part of this one.
file(REMOVE_RECURSE "${REFERENCE}")
execute_process(COMMAND "${PAWVELLA}" ${arguments} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE_RECURSE "${REFERENCE}")
  message(FATAL_ERROR "the desktop autoplay failed (${result})")
endif()
file(WRITE "${key_file}" "${key}")
