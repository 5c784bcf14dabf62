/*
 * Counts the comments each stream's comment header declares: add refuses a stream over the stream
 * limit, and track_refusal checks the running total of every stream added so far.
 */
#include "engine/content/comment_count.h"

#include "engine/content/content_file.h"
#include "engine/content/loop_tags.h"

std::string CommentCount::add(const unsigned char* packet, long size) {
  const long count = LoopTags::DeclaredComments(packet, size);
  // Added to the track's total before the stream's own check, so a refused stream still counts
  // toward the track.
  in_track_ += count;
  ++streams_;
  if (count <= ContentBudget::kMostStreamComments) return "";
  return "its comment header declares " + std::to_string(count) + " comments, more than the " +
         std::to_string(ContentBudget::kMostStreamComments) + " a stream may have";
}

std::string CommentCount::track_refusal() const {
  if (in_track_ <= ContentBudget::kMostTrackComments) return "";
  return "the comment headers of " + std::to_string(streams_) + " streams declare " +
         std::to_string(in_track_) + " comments in all, more than the " +
         std::to_string(ContentBudget::kMostTrackComments) + " a track may have";
}
