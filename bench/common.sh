# What both start-up benchmarks share: a private Xvfb, openbox on it, the stopwatch and medians.
# Sourced by bench/launcher/run and bench/config/run, which set $work (a scratch folder), $watch
# (the stopwatch) and the array pids (processes to end on exit) first.

start_display() { # starts a private Xvfb and sets DISPLAY
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "bench: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$(head -n1 "$work/display")
  : >"$work/display"
}

start_openbox() { # on $DISPLAY; returns once it manages the screen
  openbox >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
    sleep 0.05
  done
  echo "bench: openbox did not start" >&2
  exit 1
}

stop_display() { # ends the display and everything started on it
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  pids=()
}

measure() { # name, stopwatch options..., -- program...: appends "map_ms hwm_kb" to $work/name
  local name=$1 line
  shift
  line=$("$watch" "$@" 2>>"$work/log") || { cat "$work/log" >&2; exit 1; }
  line=${line//map_ms=/}
  line=${line//hwm_kb=/}
  echo "$line" >>"$work/$name"
}

median() { # file, column
  sort -n -k"$2","$2" "$1" | awk -v col="$2" '{ v[NR] = $col } END {
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

row() { # label, name: one line of the table
  printf '%-24s %8s ms %9s KiB\n' "$1" "$(median "$work/$2" 1)" "$(median "$work/$2" 2)"
}

ratio() { # label, name, name of the yardstick, aim
  awk -v a="$(median "$work/$2" 1)" -v b="$(median "$work/$3" 1)" \
    -v c="$(median "$work/$2" 2)" -v d="$(median "$work/$3" 2)" -v label="$1" -v aim="$4" \
    'BEGIN { printf "%-24s %10.2fx %12.2fx   %s\n", label, a / b, c / d, aim }'
}
