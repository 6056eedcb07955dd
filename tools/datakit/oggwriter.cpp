#include "oggwriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

void AppendPage(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// Owns the encoder's state for one stream.
class Encoder {
 public:
  Encoder(int channels, long rate, float quality) {
    vorbis_info_init(&info_);
    if (vorbis_encode_init_vbr(&info_, channels, rate, quality) != 0) {
      vorbis_info_clear(&info_);
      throw std::runtime_error("the Vorbis encoder refuses this format");
    }
    vorbis_comment_init(&comment_);
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, 0x42524C58);
  }
  ~Encoder() {
    ogg_stream_clear(&stream_);
    vorbis_block_clear(&block_);
    vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  void WriteHeaders(std::string& out) {
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &identification);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) AppendPage(out, page);
  }

  // Hands over `frames` frames from `samples`; 0 frames ends the stream.
  void Write(const int16_t* samples, int frames, int channels, std::string& out) {
    if (frames > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp_, frames);
      for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) buffer[c][f] = samples[f * channels + c] / 32768.0f;
      }
    }
    vorbis_analysis_wrote(&dsp_, frames);
    Drain(out);
    ogg_page page;
    if (frames == 0) {
      while (ogg_stream_flush(&stream_, &page) != 0) AppendPage(out, page);
    }
  }

 private:
  void Drain(std::string& out) {
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page) != 0) AppendPage(out, page);
      }
    }
  }

  vorbis_info info_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_;
  vorbis_block block_;
  ogg_stream_state stream_;
};

}  // namespace

std::string OggEncode(const std::vector<int16_t>& samples, int channels, long rate, float quality) {
  Encoder encoder(channels, rate, quality);
  std::string out;
  encoder.WriteHeaders(out);
  const int chunk = 1024;
  int frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
  for (int start = 0; start < frames; start += chunk) {
    encoder.Write(samples.data() + static_cast<size_t>(start) * channels, std::min(chunk, frames - start), channels,
                  out);
  }
  encoder.Write(nullptr, 0, channels, out);
  return out;
}

std::vector<int16_t> ToneSamples(double frequency, double seconds, int channels, long rate, double amplitude) {
  const double kPi = 3.14159265358979323846;
  size_t frames = static_cast<size_t>(std::lround(seconds * rate));
  double fade = 0.005 * rate;
  std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
  for (size_t f = 0; f < frames; ++f) {
    double envelope = std::min({1.0, f / fade, (frames - 1 - f) / fade});
    double value = amplitude * envelope * std::sin(2.0 * kPi * frequency * static_cast<double>(f) / rate);
    auto sample = static_cast<int16_t>(std::lround(value * 32767.0));
    for (int c = 0; c < channels; ++c) samples[f * channels + c] = sample;
  }
  return samples;
}
