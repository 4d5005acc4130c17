#pragma once

// What archive tests read from: the bytes as a stream that can seek (a file) and
// as one that cannot (a pipe or a network reply), and a child process whose
// memory may grow only a little, to show that a read stays bounded by its input.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <istream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

namespace archive_streams {

// Holds the bytes; seeking is left to std::streambuf, which refuses it.
class UnseekableBuffer : public std::streambuf
{
protected:
    explicit UnseekableBuffer(std::string bytes)
        : m_bytes(std::move(bytes))
    {
        setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + m_bytes.size());
    }

private:
    std::string m_bytes;
};

class UnseekableStream : private UnseekableBuffer, public std::istream
{
public:
    explicit UnseekableStream(std::string bytes)
        : UnseekableBuffer(std::move(bytes))
        , std::istream(this)
    {
    }
};

enum class StreamKind { seekable, unseekable };
constexpr StreamKind streamKinds[] = {StreamKind::seekable, StreamKind::unseekable};

inline const char* Name(StreamKind kind)
{
    return kind == StreamKind::seekable ? "seekable" : "unseekable";
}

inline std::unique_ptr<std::istream> OpenStream(const std::string& bytes, StreamKind kind)
{
    if (kind == StreamKind::seekable)
        return std::make_unique<std::istringstream>(bytes);
    return std::make_unique<UnseekableStream>(bytes);
}

// Far less than any forged count asks for, far more than any test input needs.
constexpr rlim_t addressSpaceHeadroom = rlim_t(256) << 20;

inline void LimitAddressSpaceGrowth()
{
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + addressSpaceHeadroom;
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
}

enum ChildExit { refused = 0, otherError = 1, accepted = 2 };

// Expects read() to throw Error in a child process whose address space may grow
// by the headroom only; an allocation sized from a forged count fails there.
template <class Error, class Read>
void ExpectRefusedWithinMemory(Read read, const std::string& what)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LimitAddressSpaceGrowth();
            try {
                read();
            } catch (const Error&) {
                std::_Exit(refused);
            } catch (...) {
                std::_Exit(otherError);
            }
            std::_Exit(accepted);
        },
        ::testing::ExitedWithCode(refused), "")
        << what;
}

}
