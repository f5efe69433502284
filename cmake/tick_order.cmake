# The code a tick runs, packed together: each function in a section of its
# own, and the linker (gold) lays out the ones named in tick-order.txt
# first, in the order a tick first runs them. A session sleeps between
# ticks and wakes with its caches and address translations cold, so the
# fewer code pages and lines a tick spreads over, the less it pays to
# fetch them again. Functions not in the list follow in the usual order,
# so a list that lags behind the code costs speed, never correctness.
# bench/tick_order.sh makes the list again.
option(ZORBEL_TICK_ORDER "Lay out the tick's functions together (needs gold)" ON)

set(W16_TICK_ORDER_FILE ${CMAKE_SOURCE_DIR}/cmake/tick-order.txt)
set(W16_TICK_ORDER_LINK "-fuse-ld=gold" "LINKER:--section-ordering-file=${W16_TICK_ORDER_FILE}")
set(W16_TICK_ORDER OFF)
if(ZORBEL_TICK_ORDER AND NOT ZORBEL_SANITIZE AND NOT ZORBEL_FUZZ)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "${W16_TICK_ORDER_LINK}" W16_HAVE_GOLD_ORDERING)
  if(W16_HAVE_GOLD_ORDERING)
    set(W16_TICK_ORDER ON)
  endif()
endif()

# w16_tick_order_compile(<target>): its functions in sections of their own.
function(w16_tick_order_compile target)
  if(W16_TICK_ORDER)
    target_compile_options(${target} PRIVATE -ffunction-sections)
  endif()
endfunction()

# w16_tick_order_link(<target>): linked with the tick's functions first.
function(w16_tick_order_link target)
  if(W16_TICK_ORDER)
    target_link_options(${target} PRIVATE ${W16_TICK_ORDER_LINK})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${W16_TICK_ORDER_FILE})
  endif()
endfunction()
