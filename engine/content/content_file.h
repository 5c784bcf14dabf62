// A content file read whole into memory, and only when it is a regular file within the content
// budget: a folder, a named pipe or a device under a content name could block the game or feed it
// without end, and a file of any size would cost any time and memory.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>

class ReadMeter;

// What one content file may cost, whatever it holds. The game's own files are far inside it (the
// largest picture 512 x 480 pixels and 26 KB, samples at most 106 KB, music at most 170 KB), so
// that larger ones made by a modder still load.
struct ContentBudget {
  // On disk, for every kind of file.
  static constexpr long long kFileBytes = 4 * 1024 * 1024;
  // Pixels each way; a renderer that takes less lowers it.
  static constexpr int kPictureSide = 2048;
  // A sample once converted to the sound device's format: about a minute and a half of 44.1 kHz
  // stereo.
  static constexpr long long kSampleBytes = 16 * 1024 * 1024;
  // What a track's Vorbis codebooks cost the decoder to set up, counted in entries and in entries
  // x dimensions: of one codebook, of all of a stream's, and of all of a chain's, as the decoder
  // reads every stream's setup header when it opens a file. The encoder, at qualities -1 to 10,
  // 8 to 96 kHz and 1 to 6 channels, makes codebooks of at most 6561 entries and 52488 entries x
  // dimensions, and 19413 and 87952 in all for a stream: ten times that and more is allowed, and
  // a chain of 47 of the encoder's heaviest streams. The heaviest track within the bounds takes
  // the mixer about a third of a second and 60 MB to open, and a tenth of a second to start.
  static constexpr long long kCodebookEntries = 64 * 1024;
  static constexpr long long kCodebookValues = 512 * 1024;
  static constexpr long long kStreamCodebookEntries = 256 * 1024;
  static constexpr long long kStreamCodebookValues = 1024 * 1024;
  static constexpr long long kTrackCodebookEntries = 1024 * 1024;
  static constexpr long long kTrackCodebookValues = 4 * 1024 * 1024;
  // What a track's residues cost the decoder each time it sets a stream up to play: at its start,
  // at every loop and at every change of stream. A residue's decode map has an entry for every
  // combination of its classifications over its class codebook's dimensions, and a value for
  // each dimension of each entry. The encoder, over the same range, makes at most 200 entries
  // and 400 values a stream, and ffmpeg's own encoder 100 and 200: eighty times the encoder's is
  // allowed a stream, and sixteen such streams a track. A stream on the bounds, looped four times
  // a second, keeps the sound thread a few percent busy.
  static constexpr long long kStreamResidueMapEntries = 16 * 1024;
  static constexpr long long kStreamResidueMapValues = 64 * 1024;
  static constexpr long long kTrackResidueMapEntries = 256 * 1024;
  static constexpr long long kTrackResidueMapValues = 1024 * 1024;
  // The channels the mixer converts from, and rates that cover every encoder's and cost the
  // mixer's resampler no more than a moment a read. The mixer reads up to 1024 frames at a time
  // (the game's chunk) and converts them to the device's rate then and there, holding its lock: at
  // 44.1 kHz that takes it 0.2 ms a read from 8000 Hz, 1.7 ms from 1000 Hz, 7 ms from 250 Hz,
  // 18 ms from 100 Hz (more than a frame at 60 fps), half a second from 10 Hz and seconds and
  // hundreds of MB from 1 Hz, in 1 to 8 channels alike. Above, it plays 384 kHz as well, but
  // no encoder makes more than 192 kHz.
  static constexpr int kFewestMusicChannels = 1;
  static constexpr int kMostMusicChannels = 8;
  static constexpr long kLowestMusicRate = 1000;
  static constexpr long kHighestMusicRate = 192000;
  // The mixer seeks at the end of a track or loop, and reads on to the loop's end. Timed in real
  // tracks of 1 to 8 channels at q -1, 5 and 10, of noise and of a quiet tone (bench_music's loop
  // pass), a seek and that read take 7 to 230 us to a loop at the track's start and 45 to 560 us
  // to one a second in, where the decoder reads through up to 64 KB of pages after it bisects.
  // The model stays at or under each of those figures but noise looped at its start, whose short
  // blocks cost less (it is 1.7 to 3.6 times higher there): about 4 us, 4 ns for each sample of a
  // long block in each channel, 7 ns for each byte of the largest packet, 2 ns for each byte of
  // audio pages before the loop's start, up to 64 KB, and 70 us for each page in the longest run
  // without a granule position. 5 to 25 us in light tracks, 1.6 ms in the heaviest within the
  // bounds below. A track or loop may make its seeks take the mixer no more than a tenth of a
  // core: a loop of one sample, 22000 seeks a second, keeps it behind; a 28 ms clip seeks 36
  // times a second at 0.01 of a core. Loops of 45 and 60 samples in 8 channels at q5 and q10, of
  // 30 in 5: a second in, refused, the plain mixer takes 0.13 to 0.25 of a core; at the start,
  // taken, 0.08 to 0.09 in 8 channels, and 0.11 to 0.13 in 5 on a machine busy with others.
  static constexpr long long kSeekNanoseconds = 4000;
  static constexpr long long kSeekNanosecondsPerBlockSample = 4;
  static constexpr long long kSeekNanosecondsPerPacketByte = 7;
  static constexpr long long kSeekReadBytes = 64 * 1024;
  static constexpr long long kSeekNanosecondsPerByteRead = 2;
  static constexpr long long kSeekNanosecondsPerPageWithoutGranule = 70000;
  static constexpr long long kMostSeekNanosecondsPerSecond = 100 * 1000 * 1000;
  // A seek bisects over a stream's pages by their granule positions, reading on through pages
  // without one at about 70 us each, and gathers the packet it lands in. Encoders give every page
  // a granule position, and their largest packets have 7077 bytes (libvorbis at q10 in 8
  // channels; ffmpeg's own encoder 1344): ten times that is allowed, and ten pages in a row
  // without a granule position, ten times what such a packet crosses in full pages.
  static constexpr long kMostAudioPacketBytes = 72 * 1024;
  static constexpr int kMostPagesWithoutGranule = 10;
  // Between two pages of a stream played lie other streams' pages and bytes that are no page,
  // which the decoder's page sync reads through and checks, a false start of a page over all the
  // bytes it claims. A seek that lands among them reads on to the next page of the stream, and
  // where that page is past its target backs up 64 KB at a time and reads again: its cost grows
  // with the square of the run. Measured on title.ogg, the costliest of 2000 seeks costs 2 ns
  // more per byte of one-byte pages at 64 KB, 5.7 at 256 KB and 8 at 1 MB, and 1.2 ns per byte
  // checked of false pages; zeros cost nothing. oggenc's pages reach 22 KB (q10, 8 channels), and
  // three of its streams multiplexed page by page leave at most 26 KB between two pages of one:
  // ten times that is allowed, which adds at most 1.5 ms to a seek, counted in each seek's cost
  // above so that a short loop over it is refused (the plain mixer looping 10 and 20 ms of an
  // oggenc track past 250 KB of them took 0.01 to 0.02 of a core). In all, as the game reads the
  // track, the sync may check 16 MB of them, about 20 ms; a real track's weigh no more than the
  // file.
  static constexpr uint64_t kMostForeignBytes = 256 * 1024;
  static constexpr long long kSeekNanosecondsPerForeignByte = 6;
  static constexpr uint64_t kMostTrackForeignBytes = 16 * 1024 * 1024;
  // Setting a stream up costs the decoder up to 13 ns for each sample of its two transforms and
  // of its channels' buffers (blocks of 64 and 8192 samples: 80 us in 1 channel, 750 us in 8 where
  // the buffers are mapped afresh), at its start and again at every change of stream as a chain
  // plays and loops. Each stream of a chain must play this many times as long as that, which an
  // encoder's stream of 6 channels at q10 does in 4 ms; 256 streams of 8 channels and 32 samples
  // each kept the mixer a tenth of a core busy and behind.
  static constexpr long long kStreamSetupNanosecondsPerSample = 13;
  static constexpr int kStreamPlaysTimesItsSetup = 20;
  // The decoder walks every packet and page that gives no sound (an empty packet, one it passes
  // by, a page on which no packet ends) within the read that reaches the next sound, and all
  // those in a loop again at each pass: 14 to 29 ns for each empty packet and 49 to 80 ns for each
  // empty page, as the mixer reads and seeks, quiet and under load. Encoders make none (the
  // game's tracks; libvorbis at q -1 to 10, 1 to 8 channels, 8 to 192 kHz, clips of 1 to 100 ms).
  // A loop's passes, with their seeks, may take a tenth of a core, and one read's worth of sound
  // 2 ms, some 66000 empty packets. The plain mixer looping 64 samples behind 3692 empty packets
  // or 1384 empty pages takes 0.09 of a core (the bounds, with the seek back, are 3921 and 1470),
  // behind 25500 or 5000 of them 0.26 and 0.19, behind
  // 255000 three quarters; with 66000 before a second packet the game's thread waits for its
  // lock up to 1.5 to 3.7 ms, and up to 10 ms with 255000.
  static constexpr long long kSilentPacketNanoseconds = 30;
  static constexpr long long kSilentPageNanoseconds = 80;
  static constexpr long long kMostSilentNanosecondsPerRead = 2 * 1000 * 1000;
  // The decoder sets aside about 45 bytes for each comment besides its text, and keeps every
  // stream's: a million empty comments in 4 MB take the mixer 0.3 s and 47 MB to open, 16384 of
  // them 5 ms and 1 MB. A tagger writes tens of comments; a long one, such as cover art, costs no
  // more than its bytes.
  static constexpr long kMostStreamComments = 1024;
  static constexpr long kMostTrackComments = 16 * 1024;
  // What the decoder reads of a track through the game's stream (ReadMeter), whatever the checks
  // above foresaw (bench_music's meter cases). To open it: 18 to 98 KB for the encoder's tracks
  // (q -1 to 10, 1 to 8 channels, 8 to 192 kHz), 80 KB for the game's, 15 MB for a 4 MB chain of
  // 90 three-second streams and 65 MB for one of 700 clips of 0.1 s. Reading costs the open up to
  // 3.3 ns a byte (title.ogg followed by 135,000 one-byte pages of another stream reads 8.7 GB in
  // 29 s), so the bound is reached within a fifth of a second.
  static constexpr long long kMostOpenReadBytes = 64 * 1024 * 1024;
  // Then for each span of play, about a mix of the sound device. The encoder's tracks read at
  // most 74 KB in 250 ms (q10, 8 channels, 192 kHz), a looped clip of 2 ms 23 KB; loops read the
  // most, 270 KB in 25 ms for one of 100 samples at q10 (8 MB a second, 0.08 of a core), 150 KB
  // for one of 45 samples in 8 channels. The decoder's pages and packets cost the mixer 4 to 10 ns
  // a byte, with what it decodes of them: 512 KB each 25 ms is 0.1 to 0.2 of a core, and the most
  // read at once, two spans' worth, 4 to 10 ms, within a frame. Bytes that cost far more, such as
  // pages of empty packets or another stream's pages, are refused before the mixer sees them.
  static constexpr long long kMostPlayReadBytes = 512 * 1024;
  static constexpr int kPlayReadMilliseconds = 25;
};

class ContentFile {
 public:
  // Never blocks, whatever the path names, and reads nothing of a file over the budget.
  explicit ContentFile(const std::string& path);

  // Whether the whole file was read.
  bool loaded() const { return reason_.empty(); }
  const std::string& bytes() const { return bytes_; }
  // A stream over bytes() for a loader that is done with it when it returns; the caller closes
  // it, and it must not outlive this file.
  SDL_RWops* view() const;
  // A stream that takes the bytes along, for a loader that goes on reading after it returns; they
  // are freed when the stream is closed.
  SDL_RWops* release_stream();
  // The same, over bytes [begin, end) alone; the others are freed with them, not copied away.
  // With a meter, every read is counted by it and fails once it has stopped, seeks too.
  SDL_RWops* release_stream(size_t begin, size_t end, std::shared_ptr<ReadMeter> meter = nullptr);
  // Why the file was not read, such as "No such file or directory"; empty when it was.
  const std::string& reason() const { return reason_; }
  // Whether the path names something other than a file: a folder, a pipe, a device, a link to
  // nothing.
  bool names_no_file() const { return names_no_file_; }
  // Whether it was refused for its size alone.
  bool too_large() const { return too_large_; }

 private:
  int open_regular_file(const std::string& path, long long& size);
  void read_within_budget(int descriptor, long long size);

  std::string bytes_;
  std::string reason_;
  bool names_no_file_ = false;
  bool too_large_ = false;
};
