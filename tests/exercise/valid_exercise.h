// A valid exercise for tests that break one thing in it, independent of the shipped ones.
#pragma once

constexpr const char* kValidExercise = R"({
  "harbex_exercise": 1,
  "title": "Stop from full speed",
  "instruction": "Drive the trolley at full speed, then stop it.",
  "level": 2,
  "start": {
    "trolley_m": 40,
    "hoist_m": 34.5,
    "load_mass_kg": 40000,
    "cg_z_m": 0.5,
    "load_offset_y_m": 0,
    "skew_deg": 0,
    "controllers": { "swing": false, "skew": false, "sway": false }
  },
  "goal": { "kind": "stop_and_settle", "band_m": 0.15, "settle_within_s": 5 },
  "limits": { "time_s": 40, "max_swing_m": 15 }
}
)";
