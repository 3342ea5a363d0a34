/*
 * Tests lookups over the running process's own memory. FindModule maps an address to the loaded
 * file that contains it. CopyReadableBytes copies only as far as memory can be read, and
 * IsExecutableAddress tells code from data. Results are compared with dladdr and with the
 * canonical target of /proc/self/exe. Further checks use a two-page anonymous mapping whose second
 * page is made unreadable, and heap, stack, null-page and highest addresses.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/dbghelp/ProcessModules.h"

namespace {

using Platform::ModuleInfo;

// Kept out of line so its address is real code of this program, used both as an address inside the
// executable and as bytes to copy.
__attribute__((noinline)) int FunctionOfThisProgram(int x) { return x * 3 + 1; }

// File that dladdr places the address in, made canonical so it compares equal to FindModule's
// path; empty when dladdr fails or gives no file name.
std::string DlPath(const void* address) {
    Dl_info info{};
    return dladdr(address, &info) && info.dli_fname ? std::filesystem::canonical(info.dli_fname).string() : "";
}

// Load base that dladdr reports for the address, or null when dladdr fails.
const void* DlBase(const void* address) {
    Dl_info info{};
    return dladdr(address, &info) ? info.dli_fbase : nullptr;
}

TEST(ProcessModules, FindsTheProgramAndALibraryWithTheirLoadAddresses) {
    const void* inProgram = reinterpret_cast<const void*>(&FunctionOfThisProgram);
    // dlsym lives in a shared library rather than in the program, so the loop covers both kinds of
    // module.
    const void* inLibrary = reinterpret_cast<const void*>(&dlsym);
    for (const void* address : {inProgram, inLibrary}) {
        auto module = std::make_unique<ModuleInfo>();
        ASSERT_TRUE(Platform::FindModule(reinterpret_cast<std::uintptr_t>(address), *module));
        EXPECT_EQ(std::string(module->path), DlPath(address));
        EXPECT_EQ(module->pathLength, std::strlen(module->path));
        // base must equal dladdr's load address, and the address must fall in the half-open range
        // from base to end.
        EXPECT_EQ(module->base, reinterpret_cast<std::uintptr_t>(DlBase(address)));
        EXPECT_LE(module->base, reinterpret_cast<std::uintptr_t>(address));
        EXPECT_GT(module->end, reinterpret_cast<std::uintptr_t>(address));
    }
    auto program = std::make_unique<ModuleInfo>();
    Platform::FindModule(reinterpret_cast<std::uintptr_t>(inProgram), *program);
    // The program's own module is named by the file /proc/self/exe points to, resolved the same
    // canonical way.
    EXPECT_EQ(std::string(program->path), std::filesystem::canonical("/proc/self/exe").string());
}

TEST(ProcessModules, AnonymousAndUnmappedMemoryBelongToNoModule) {
    auto heap = std::make_unique<int>(5);
    int local = 0;
    // Null, an address in the null page, a heap block, a stack variable and the highest address
    // all lie outside any file-backed module.
    for (std::uintptr_t address :
         {std::uintptr_t{0}, std::uintptr_t{0x10}, reinterpret_cast<std::uintptr_t>(heap.get()),
          reinterpret_cast<std::uintptr_t>(&local), ~std::uintptr_t{0}}) {
        auto module = std::make_unique<ModuleInfo>();
        EXPECT_FALSE(Platform::FindModule(address, *module)) << std::hex << address;
        // Even when the lookup fails, the result is left with an empty, zero-terminated path.
        EXPECT_EQ(module->pathLength, 0u);
        EXPECT_EQ(module->path[0], 0);
    }
}

TEST(ProcessModules, ReadableBytesStopAtTheFirstPageThatCannotBeRead) {
    const long page = sysconf(_SC_PAGESIZE);
    // Two readable pages; the first is filled with i * 7 cut to a byte so copied bytes can be told
    // apart, then the second is made PROT_NONE.
    auto* pages = static_cast<unsigned char*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    for (long i = 0; i < page; ++i) pages[i] = static_cast<unsigned char>(i * 7);
    ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);

    unsigned char out[16] = {};
    const auto at = [&](long offset) { return reinterpret_cast<std::uintptr_t>(pages + offset); };
    EXPECT_EQ(Platform::CopyReadableBytes(at(100), out, 16), 16u);
    EXPECT_EQ(std::memcmp(out, pages + 100, 16), 0);
    // Five bytes before the unreadable page: the copy stops at the page boundary and returns 5,
    // not the 16 asked for.
    EXPECT_EQ(Platform::CopyReadableBytes(at(page - 5), out, 16), 5u);
    EXPECT_EQ(std::memcmp(out, pages + page - 5, 5), 0);
    // Starting on the unreadable page, or in the null page, copies nothing.
    EXPECT_EQ(Platform::CopyReadableBytes(at(page), out, 16), 0u);
    EXPECT_EQ(Platform::CopyReadableBytes(0x10, out, 16), 0u);
    // A start three bytes below the top of the address space also yields 0.
    EXPECT_EQ(Platform::CopyReadableBytes(~std::uintptr_t{0} - 3, out, 16), 0u);
    munmap(pages, 2 * page);

    // Code is read where it lies.
    const auto code = reinterpret_cast<std::uintptr_t>(&FunctionOfThisProgram);
    // Code pages are readable, so all 16 bytes of the function come back unchanged.
    EXPECT_EQ(Platform::CopyReadableBytes(code, out, 16), 16u);
    EXPECT_EQ(std::memcmp(out, reinterpret_cast<const void*>(code), 16), 0);
}

TEST(ProcessModules, OnlyCodeIsExecutable) {
    auto heap = std::make_unique<int>(5);
    EXPECT_TRUE(Platform::IsExecutableAddress(reinterpret_cast<std::uintptr_t>(&FunctionOfThisProgram)));
    EXPECT_TRUE(Platform::IsExecutableAddress(reinterpret_cast<std::uintptr_t>(&dlsym)));
    // Heap memory and an address in the null page do not count as executable.
    EXPECT_FALSE(Platform::IsExecutableAddress(reinterpret_cast<std::uintptr_t>(heap.get())));
    EXPECT_FALSE(Platform::IsExecutableAddress(0x10));
}

}  // namespace
