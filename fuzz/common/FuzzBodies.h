#pragma once
// The bodies of the fuzz targets of the stored-file readers, shared by the libFuzzer
// programs and by the test that replays the seed corpus in every build.
//
// A reader that raises the file error is correct. A crash or sanitizer report is a fault,
// and so is a reader that takes more than one second of retry pauses on one input (the
// bodies count the pauses they would take and trap): damaged content does not get better
// by waiting.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace twk::fuzz {

// An item file: the first byte picks the material type (1..24), the rest is the file.
void ItemFile(const std::uint8_t *data, std::size_t size);
// A whole job from one input: a two-byte big-endian length L, the 25-byte types file, L
// bytes of type sequence, then for each type of the sequence in order of first use a
// two-byte length and its item file; a type whose chunk is missing has no item file.
void WholeJob(const std::uint8_t *data, std::size_t size);
// The folder list and job directory format, as bytes and through the file reader.
void ListFile(const std::uint8_t *data, std::size_t size);
// StateInfo.Ini and Options.Ini, as bytes and through their file readers.
void SettingsFiles(const std::uint8_t *data, std::size_t size);
// Ver.Txt, the default sequence and the mark scheme.
void SmallTextFiles(const std::uint8_t *data, std::size_t size);
// A job's production-control history: read into the shipment slots, tickets 1 and 2
// loaded, ticket 1 replaced.
void ShippingHistory(const std::uint8_t *data, std::size_t size);

struct Seed {
    std::string target; // "item_file", "whole_job", "list_file", "settings_files", "small_text_files",
                        // "shipping_history"
    std::string bytes;
};
// Inputs made by the system's own writers, with a few cut and grown forms of each.
std::vector<Seed> SeedInputs();
// The scratch data tree the bodies lay their inputs in; the fuzz programs take a private
// folder under the system's temporary folder, the replay test its own temporary folder.
// Set before the first input.
void UseScratchFolder(const std::string &folder);
// Runs one input through the body of the named target.
void RunTarget(const std::string &target, const std::string &bytes);

} // namespace twk::fuzz
