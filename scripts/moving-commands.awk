# Operator commands for 3000 ticks: the stick moving through its range, every button pattern, the
# slider, Resets. Written by `awk -f scripts/moving-commands.awk > moving.csv`; scripts/compare-sim.sh
# and bench/tick_instructions.sh drive harbex-sim with them.
BEGIN {
  print "tick,x,y,slider,b1,b2,b3,b4,reset"
  for (t = 1; t <= 3000; t += 37) {
    x = sin(t / 97.0) * 3.0; y = cos(t / 61.0) * 2.5; s = int(sin(t / 131.0) * 10.5)
    if (s > 10) s = 10; if (s < -10) s = -10
    b = int(t / 37) % 16
    r = (t % 999 < 37) ? 1 : 0
    printf "%d,%.6f,%.6f,%d,%d,%d,%d,%d,%d\n", t, x, y, s, b % 2, int(b / 2) % 2, int(b / 4) % 2, int(b / 8) % 2, r
  }
}
