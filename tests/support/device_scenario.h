#pragma once

// The simulated engine's room of devices that the device tests share: two microphones (the second
// on Bluetooth), two speakers (the second a television's), two cameras (the second an HDMI capture
// card). The first device of each kind is selected at start.

namespace room::test {

inline constexpr const char* kTwoOfEachDeviceScenario = R"({
  "audio": {
    "microphones": [ { "id": "mic-table", "name": "Table Microphone", "level": 80 },
                     { "id": "mic-bt", "name": "Headset Microphone", "bluetooth": true, "level": 40 } ],
    "speakers": [ { "id": "spk-ceiling", "name": "Ceiling Speaker", "level": 70 },
                  { "id": "spk-tv", "name": "TV Speaker", "display": true } ],
    "microphoneVolume": 50, "speakerVolume": 60,
    "speakerTestMs": 3000, "ringMs": 25000, "toneMs": 300
  },
  "video": { "cameras": [ { "id": "cam-front", "name": "Front Camera", "presets": 4, "framing": true },
                          { "id": "cam-hdmi", "name": "HDMI Capture", "captureCard": true } ] }
})";

}  // namespace room::test
