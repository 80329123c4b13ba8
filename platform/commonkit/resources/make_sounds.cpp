// Writes the touch-tone sounds the room phone plays when a key is sent: "dtmf_<key>.wav" for the
// keys 0 to 9, "star" and "#", each the key's two standard frequencies for 150 ms, 16-bit mono PCM
// at 8000 samples a second, into the folder given on the command line.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/foundation/files.h"

namespace {

constexpr int kRate = 8000;
constexpr int kSamples = kRate * 150 / 1000;

void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xffff));
  put16(out, static_cast<uint16_t>(v >> 16));
}

std::string wave(double low, double high) {
  std::string data;
  for (int i = 0; i < kSamples; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // A short fade at both ends keeps the tone from clicking.
    const double edge = std::min(1.0, std::min(i, kSamples - 1 - i) / 40.0);
    const double v = 0.35 * edge * (std::sin(2 * M_PI * low * t) + std::sin(2 * M_PI * high * t));
    put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
  }
  std::string out = "RIFF";
  put32(out, static_cast<uint32_t>(36 + data.size()));
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, static_cast<uint32_t>(data.size()));
  return out + data;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds OUTPUT_FOLDER\n");
    return 2;
  }
  struct Tone {
    const char* name;
    double low, high;
  };
  const Tone tones[] = {{"1", 697, 1209}, {"2", 697, 1336}, {"3", 697, 1477}, {"4", 770, 1209},
                        {"5", 770, 1336}, {"6", 770, 1477}, {"7", 852, 1209}, {"8", 852, 1336},
                        {"9", 852, 1477}, {"star", 941, 1209}, {"0", 941, 1336}, {"#", 941, 1477}};
  for (const Tone& tone : tones) {
    const std::string path = std::string(argv[1]) + "/dtmf_" + tone.name + ".wav";
    if (!platform::writeFileAtomically(path, wave(tone.low, tone.high), 0644)) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
