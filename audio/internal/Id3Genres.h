// The ID3v1 genre names by genre byte (0-79 the original list, 80-147 its
// common extension); bytes above 147 have no name. Read by Mp3Stream.
#pragma once

#include <array>
#include <string_view>

namespace audio {

namespace id3 {

// clang-format off
inline constexpr std::array<std::string_view, 148> kGenreNames = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop",
    "Jazz", "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap",
    "Reggae", "Rock", "Techno", "Industrial", "Alternative", "Ska", "Death Metal", "Pranks",
    "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance",
    "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise",
    "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock",
    "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream",
    "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk", "Jungle",
    "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock",
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival",
    "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock",
    "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson",
    "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire",
    "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul",
    "Freestyle", "Duet", "Punk Rock", "Drum Solo", "A capella", "Euro-House", "Dance Hall", "Goa",
    "Drum & Bass", "Club-House", "Hardcore", "Terror", "Indie", "BritPop", "Negerpunk", "Polsk Punk",
    "Beat", "Christian Gangsta Rap", "Heavy Metal", "Black Metal", "Crossover", "Contemporary Christian",
    "Christian Rock", "Merengue", "Salsa", "Thrash Metal", "Anime", "JPop", "SynthPop",
};
// clang-format on

// The name of a genre byte, empty for codes without one.
constexpr std::string_view genreName(int genre)
{
    // The index is the genre number itself, so entries in the table cannot be sorted, removed or
    // inserted without renaming the genres after them. A genre byte can reach 255 while the table
    // ends at 147, and the range test keeps the lookup inside it: 147 gives "SynthPop", while 148,
    // 255 and negative numbers give an empty view. The size is cast to int so that both sides of
    // the comparison are signed. An empty view is no error for readTag, which then copies nothing
    // and leaves its zeroed name array as an empty string. The views refer to string literals, so
    // they stay valid for the whole run.
    return genre >= 0 && genre < static_cast<int>(kGenreNames.size()) ? kGenreNames[genre] : std::string_view{};
}

}  // namespace id3

}  // namespace audio
