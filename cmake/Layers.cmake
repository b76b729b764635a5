# The layers of the program, lowest first. A library (or program) of one layer may link only
# libraries of its own layer or of layers below it: windows reach the engine only from above,
# and nothing low ever depends on something high. A target's layer is the folder it is defined
# in: src/<layer>/... (sim/ counts as one layer, "sim").
#
# The simulators stand just above the hardware and network layers: they speak the devices' wire
# protocols with the hardware's own types (the simulated USB devices plug into the HID backend
# interface of src/hardware/usb) and link nothing above that, never storage, the run control or
# the windows. So the program itself may use them: its demonstration mode runs the simulated
# controller, Devo and DCC generator inside the program.
#
# kv_check_layers() walks every target once the whole project is configured and stops the
# configuration with an error for each link that goes upward.

# Layers that share a level may link each other.
set(KV_LAYER_LEVELS
  "platform=0" "settings=1" "lights=2" "engine=3" "hardware=4" "network=4" "sim=5" "roomlight=6"
  "weather=7" "storage=8" "runcontrol=9" "webpanel=10" "ui=11" "app=12")

# The layer of a target from the folder it is defined in; empty for tests, benchmarks, fuzzers.
function(kv_layer_of target out)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${dir}")
  set(layer "")
  if(rel MATCHES "^src/([^/]+)")
    set(layer "${CMAKE_MATCH_1}")
  elseif(rel MATCHES "^sim(/|$)")
    set(layer "sim")
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

function(kv_layer_level layer out)
  set(level "")
  foreach(entry IN LISTS KV_LAYER_LEVELS)
    if(entry MATCHES "^${layer}=([0-9]+)$")
      set(level "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(level STREQUAL "")
    message(FATAL_ERROR "Folder src/${layer} is no known layer: add it to KV_LAYER_LEVELS in cmake/Layers.cmake")
  endif()
  set(${out} "${level}" PARENT_SCOPE)
endfunction()

function(kv_targets_below dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kv_targets_below("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(kv_check_layers)
  kv_targets_below("${PROJECT_SOURCE_DIR}" targets)
  set(wrong 0)
  foreach(target IN LISTS targets)
    kv_layer_of(${target} layer)
    if(layer STREQUAL "")
      continue()
    endif()
    kv_layer_level(${layer} level)
    get_target_property(type ${target} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    set(all ${links} ${interface})
    list(TRANSFORM all REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1")
    list(REMOVE_DUPLICATES all)
    foreach(lib IN LISTS all)
      if(NOT TARGET "${lib}")
        continue()
      endif()
      kv_layer_of(${lib} other)
      if(other STREQUAL "")
        continue()
      endif()
      kv_layer_level(${other} otherLevel)
      if(otherLevel GREATER level)
        message(SEND_ERROR "Layer check: ${target} (layer \"${layer}\") links ${lib} of the higher layer \"${other}\"")
        math(EXPR wrong "${wrong} + 1")
      endif()
    endforeach()
  endforeach()
  if(wrong GREATER 0)
    message(FATAL_ERROR "Layer check: ${wrong} upward link(s); the layers are listed in cmake/Layers.cmake")
  endif()
endfunction()
