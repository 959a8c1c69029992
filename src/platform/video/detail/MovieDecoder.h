#pragma once
// The one place FFmpeg is seen: a movie file opened for its first video stream (and its first
// audio stream), decoded frame by frame into RGBA rows from the bottom up, as Texture2D keeps
// them. Everything here is bounded: probing reads a few megabytes at most, a picture larger
// than Texture2D accepts is refused, and a run of packets that yields no frame ends the stream,
// so a broken file answers an error line instead of a hang.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MovieDecoder {
public:
    // The longest sound track DecodeSound reads.
    static constexpr double kMaxSoundSeconds = 600.0;

    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // False with one line in `error` (no file, no video stream, no decoder, a bad size).
    bool Open(const std::string& path, std::string* error);
    bool IsOpen() const;

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    double FrameRate() const { return mFrameRate; }
    // Frames of the video stream: the container's count, else its length times the rate.
    int64_t FrameCount() const { return mFrameCount; }
    double Duration() const { return mDuration; }

    // The next frame into `rgba` (Width * Height * 4 bytes, rows from the bottom); its time in
    // seconds from the stream's start. False at the end of the stream or when it breaks.
    bool NextFrame(std::vector<uint8_t>& rgba, double& seconds);
    // Goes back to the key frame at or before `seconds`; NextFrame then continues from there.
    bool Seek(double seconds);

    // The whole sound track (up to kMaxSoundSeconds) as interleaved 16-bit stereo; false when
    // the file has none.
    bool DecodeSound(const std::string& path, std::vector<int16_t>& samples, int& frequency);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
    int mWidth = 0;
    int mHeight = 0;
    double mFrameRate = 0.0;
    int64_t mFrameCount = 0;
    double mDuration = 0.0;
};
