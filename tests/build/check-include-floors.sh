#!/usr/bin/env bash
# check-include-floors.sh ROOT: fails when a toolkit source or header includes a header of a
# higher floor. The floors, lowest first: Common, foundation, render, window, web, launcher.
# A header's floor is that of its source file (dm/src/FLOOR/X.cpp, or src/ for the launcher);
# interface headers without one are listed below, and any other takes the highest floor of
# what it includes.
#
# The files that may reach up, each for a reason of its own:
# - the application object and its engine data (DMApp.cpp, DMAppData.cpp) own every pool and
#   default object, and the built-in plug-in (DMPluginImpl.cpp) registers every class;
# - the log hook's receiver (DMLog.h) is a registry-made object, so it is a DMBase;
# - the event arguments (DMEventArgs.cpp) read the id and name of the control that sends them;
# - the task runner's UI task window (DMTaskRunnerImpl.h) is a window of the window wrapper.
set -u
root=$1
floors=(Common foundation render window web launcher)
may_reach_up=(DMApp.cpp DMAppData.cpp DMPluginImpl.cpp DMLog.h DMEventArgs.cpp DMTaskRunnerImpl.h)

declare -A rank floor
for i in "${!floors[@]}"; do rank[${floors[$i]}]=$i; done

set_floor() { local f=$1; shift; for h in "$@"; do floor[$h.h]=$f; done; }
set_floor Common DMArrayT DMColorValue DMDef DMListT DMMapT DMRefNum DMSingletonT DMSmartPtrT DMTempBuffer
set_floor foundation IDMPlugin IDMReg IDMRes IDMTaskRunner
set_floor render DMTextFormat IDMCanvas IDMImgDecoder IDMRender IDMSkin IDMStyle
set_floor window DMMsgMap DMToolTipInfo IDMContainer IDMDraw IDMLayout IDMTimeline IDMToolTip
set_floor web DMIEComBaseT IAxHostDelegate IDMIEOwner IDMWebEvent IDUIWeb
for f in "$root"/dm/src/*/*.cpp; do
  b=${f##*/}; d=${f%/*}
  floor[${b%.cpp}.h]=${d##*/}
done
for f in "$root"/src/*.cpp "$root"/src/*.h; do
  b=${f##*/}; floor[${b%.*}.h]=launcher
done

# Our own headers that each file includes (angle-bracket includes are the platform's), read once.
declare -A incs
for f in "$root"/dm/inc/*.h "$root"/dm/src/*/*.cpp; do
  incs[$f]=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/; T; s|.*/||; p' "$f")
done

# Headers without a listed floor take the highest floor of what they include, once every header
# they include has one (a cycle would take what is known).
progress=1
while [ $progress = 1 ]; do
  progress=0; pending=0
  for h in "$root"/dm/inc/*.h; do
    b=${h##*/}
    [ -n "${floor[$b]:-}" ] && continue
    best=0; ready=1
    for inc in ${incs[$h]}; do
      [ -f "$root/dm/inc/$inc" ] || continue
      f=${floor[$inc]:-}
      if [ -z "$f" ]; then ready=0; continue; fi
      [ "${rank[$f]}" -gt $best ] && best=${rank[$f]}
    done
    if [ $ready = 1 ] || [ "${stuck:-0}" = 1 ]; then
      floor[$b]=${floors[$best]}; progress=1
    else
      pending=1
    fi
  done
  if [ $progress = 0 ] && [ $pending = 1 ]; then stuck=1; progress=1; fi
done

bad=0
check() {
  local file=$1 own=$2 name=${1##*/}
  for skip in "${may_reach_up[@]}"; do [ "$name" = "$skip" ] && return; done
  for inc in ${incs[$file]}; do
    local f=${floor[$inc]:-}
    [ -z "$f" ] && continue
    if [ "${rank[$f]}" -gt "${rank[$own]}" ]; then
      echo "${file#$root/} ($own) includes $inc ($f)"
      bad=1
    fi
  done
}
for f in "$root"/dm/src/*/*.cpp; do d=${f%/*}; check "$f" "${d##*/}"; done
for h in "$root"/dm/inc/*.h; do check "$h" "${floor[${h##*/}]}"; done
[ $bad = 0 ] && echo "includes point down"
exit $bad
