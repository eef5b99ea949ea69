# The committed crane world is what its generator writes:
#   cmake -DPYTHON=python3 -DGENERATOR=res/tools/make_world.py -DWORLD=res/hbx.wrl -P world_generated.cmake
if(NOT PYTHON)
  message(FATAL_ERROR "python3 was not found: scripts/deps.sh installs it")
endif()
execute_process(COMMAND ${PYTHON} ${GENERATOR} OUTPUT_VARIABLE generated RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${status})")
endif()
file(READ ${WORLD} committed)
if(NOT generated STREQUAL committed)
  message(FATAL_ERROR "${WORLD} is not what ${GENERATOR} writes: run\n  python3 ${GENERATOR} > ${WORLD}")
endif()
