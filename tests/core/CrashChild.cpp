// A program that installs the crash report as the three programs do and then dies the way its
// argument says: null, divide, abort, stack, throw, nested (a fault inside the report itself),
// threads (four threads dereference null at the same moment), or wait (it writes "ready" to the file
// of that name in its working folder and waits for a signal that another process sends).
// From the moment the fault is provoked any allocation ends it with status 99: the report must
// allocate nothing.
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/CrashReport.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {
volatile bool g_crashing = false;

void RefuseWhileCrashing()
{
    if (g_crashing) {
        const char text[] = "allocation during the crash report\n";
        (void)!write(STDERR_FILENO, text, sizeof text - 1);
        _exit(99);
    }
}

const tav::base::ModuleVersion kVersion = {"Tavolen", "CrashChild", "crash report test program", {1, 2, 3, 4}, {5, 6, 7, 8}};
// Its product text cannot be read: writing the module list faults inside the report.
const tav::base::ModuleVersion kBrokenVersion = {"Tavolen", reinterpret_cast<const char*>(8), "broken", {0, 0, 0, 0},
                                                 {0, 0, 0, 0}};

std::atomic<bool> g_go{false};

void DereferenceNullWhenGo()
{
    while (!g_go) {
    }
    volatile int* pointer = nullptr;
    (void)*pointer;
}

// Recurses until the stack overflows, as the crash it is for.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
__attribute__((noinline)) int Recurse(int depth)
{
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    asm volatile("" ::: "memory");
    return Recurse(depth + 1) + pad[0];
}
#pragma GCC diagnostic pop
}  // namespace

extern "C" {
void* malloc(size_t size)
{
    RefuseWhileCrashing();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    RefuseWhileCrashing();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size)
{
    RefuseWhileCrashing();
    return __libc_realloc(pointer, size);
}
void* memalign(size_t alignment, size_t size)
{
    RefuseWhileCrashing();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size)
{
    *out = memalign(alignment, size);
    return *out ? 0 : 12;
}
void free(void* pointer) { __libc_free(pointer); }
}

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    InstallCrashReport(std::strcmp(mode, "nested") == 0 ? &kBrokenVersion : &kVersion, "crash test main");
    if (std::strcmp(mode, "throw") == 0)
        throw std::runtime_error("boom");
    std::vector<std::thread> threads;
    if (std::strcmp(mode, "threads") == 0)
        for (int i = 0; i < 4; ++i)
            threads.emplace_back(DereferenceNullWhenGo);
    g_crashing = true;
    if (std::strcmp(mode, "null") == 0) {
        volatile int* pointer = nullptr;
        return *pointer;
    }
    if (std::strcmp(mode, "divide") == 0 || std::strcmp(mode, "nested") == 0) {
        volatile int numerator = 7, zero = 0;
        return numerator / zero;
    }
    if (std::strcmp(mode, "abort") == 0)
        std::abort();
    if (!threads.empty()) {
        g_go = true;
        for (std::thread& thread : threads)
            thread.join();
    }
    if (std::strcmp(mode, "stack") == 0)
        return Recurse(0);
    if (std::strcmp(mode, "wait") == 0) {
        const int ready = open("ready", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        (void)!write(ready, "ready\n", 6);
        close(ready);
        for (;;)
            pause();
    }
    return 0;
}
