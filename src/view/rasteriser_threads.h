#pragma once
// Mesa's software rasteriser (llvmpipe) shares each frame's pixels among threads of its own, as
// many as this process has CPUs, woken together once the frame is set up. The kernel often puts
// two of them on the one CPU idle at that moment, the other still running the thread that woke
// them, which then waits for them; moving one over to the CPU it left idle can take it several
// milliseconds. On two CPUs up to a third of the frames went so, each waiting about half as long
// again for its pixels. Given a CPU each, the threads fill the frame side by side; each takes the
// screen's tiles as it frees up, so one slowed by other work takes fewer. That pays only on a
// few CPUs: with more, one idle CPU is a small share, and whichever thread is held to the CPU
// the window's thread runs on slows the frame's setup while the two overlap (seven CPUs at
// quality 3: 4% fewer frames), so there the kernel places them as it likes.
// Desktop only: a browser's WebGL runs in a process of its own.

namespace dr {

// Gives each of the current GL context's rasteriser threads a CPU of its own (see above; round
// the allowed CPUs again if there are more threads) where the process may use two to
// `kMostCpusSpread`, and returns how many it placed: 0 for a driver without such threads, or
// with one thread. Call it right after making the context, before any other context's threads
// exist.
inline constexpr int kMostCpusSpread = 4;
int spreadRasteriserThreads();

}  // namespace dr
