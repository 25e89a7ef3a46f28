// What a job does with a package the reader opened: every part taken from the
// provider, every stream of it read to its end, each page's ticket and
// resources reached, and each page judged by the save-blank-paper scanner.
#pragma once

#include <string>

namespace xps::fuzz {

// A folder of this process's own for package files, made on first use.
const std::string& ScratchFolder();
// Writes bytes to a file in the scratch folder and returns its path.
std::string WriteScratchFile(const std::string& name, const void* data, std::size_t size);

// Opens the package and takes every part. False when the reader refused the
// package or a part could not be read; true when the whole job was read.
bool DrainPackage(const std::string& path);

// Sends every part of the package, unchanged, through the package writer to
// `out`. False when the job failed (no output is left then).
bool CopyPackage(const std::string& in, const std::string& out);

}  // namespace xps::fuzz
