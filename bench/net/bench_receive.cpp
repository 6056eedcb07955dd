// Packets from a loopback server through the network thread (completion, reassembly,
// queueing) and popped by the main thread, which drains the queue once per frame as the
// game does, for 64-byte and 1 KiB payloads, beside:
//  - the least work the design can do: one thread receiving the same stream, splitting
//    it into packets and copying each packet once into a caller's buffer;
//  - a bare blocking recv loop that only counts the bytes (for reference).
// Each side's figure is the processor time of the threads that receive: the network
// layer's threads and the main thread's drains, the baselines' receiving thread; the
// sender's is no side's. On two cores a wall-clock figure would say more about how the
// sender, the network thread and the main thread share the cores than about either side.
// And the latency of one packet at a time, server send to main-thread pop, beside a
// bare blocking recv of the same packet: the median is the figure, the median and 99th
// percentile are shown in microseconds.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <dirent.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <kzoutput.h>

#include "interleaved.h"
#include "loopbackserver.h"
#include "net/netframework.h"
#include "raw_client.h"

namespace {

using Clock = std::chrono::steady_clock;

size_t PacketCount(size_t payload) { return payload <= 64 ? 200000 : 40000; }

// The framed packets of a run, built once for each payload, shared by every benchmark
// and repetition.
const Bytes& StreamFor(size_t payload) {
  static std::map<size_t, Bytes> built;
  auto found = built.find(payload);
  if (found != built.end()) return found->second;
  const size_t count = PacketCount(payload);
  Bytes stream;
  stream.reserve(count * (payload + 4));
  Bytes body(payload);
  for (size_t i = 0; i < count; ++i) {
    for (size_t j = 0; j < payload; ++j) body[j] = static_cast<uint8_t>(i + j);
    Bytes packet = LoopbackServer::Frame(static_cast<int>(8000 + i % 500), body);
    stream.insert(stream.end(), packet.begin(), packet.end());
  }
  return built.emplace(payload, std::move(stream)).first->second;
}

// The frame of the main thread's loop: short, so that a run ends soon, although a full
// queue pauses reading many times in each.
constexpr auto kFrame = std::chrono::milliseconds(1);

// Drains the queue once per frame, as the game's frame loop does, until every packet has
// come or, once the server has sent everything, nothing more has come for a while
// (packets that never came are counted as lost: a full queue holds the stream back, so
// there should be none). Between drains the main thread leaves its core for the rest of
// the frame.
size_t DrainPerFrame(NetConnection* connection, size_t count, const std::atomic<bool>& sending_done) {
  BYTE packet[kNetPacketSize];
  int id = 0;
  int length = 0;
  size_t popped = 0;
  Clock::time_point idle_since = Clock::now();
  while (popped < count) {
    const size_t before = popped;
    while (popped < count && connection->PopPacket(&id, packet, &length)) ++popped;
    if (popped == count) break;
    const Clock::time_point now = Clock::now();
    if (popped != before) {
      idle_since = now;
    } else if (sending_done && now - idle_since > std::chrono::milliseconds(200)) {
      break;
    }
    std::this_thread::sleep_for(kFrame);
  }
  return popped;
}

// The threads of this process.
std::set<pid_t> Threads() {
  std::set<pid_t> threads;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks))
      if (entry->d_name[0] != '.') threads.insert(static_cast<pid_t>(atoi(entry->d_name)));
    closedir(tasks);
  }
  return threads;
}

// Seconds a thread of this process has run on a processor.
double ThreadSeconds(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/schedstat");
  unsigned long long nanoseconds = 0;
  stat >> nanoseconds;
  return static_cast<double>(nanoseconds) / 1e9;
}

double CallingThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The processor time of the calling thread and of `others`.
double ReceivingSeconds(const std::set<pid_t>& others) {
  double seconds = CallingThreadSeconds();
  for (pid_t thread : others) seconds += ThreadSeconds(thread);
  return seconds;
}

void NetworkThreadToQueue(benchmark::State& state) {
  const size_t payload = static_cast<size_t>(state.range(0));
  const size_t count = PacketCount(payload);
  const Bytes& stream = StreamFor(payload);
  KZOutputSetLevel(0);  // no log line per pause of a full queue
  const std::set<pid_t> earlier = Threads();
  NetFramework* framework = GetFramework();
  if (framework == nullptr || framework->Startup() != 1) {
    state.SkipWithError("no network framework");
    return;
  }
  // The threads the network layer started.
  std::set<pid_t> network;
  for (pid_t thread : Threads())
    if (earlier.count(thread) == 0) network.insert(thread);
  LoopbackServer server;
  server.Start();
  NetConnection* connection = framework->GetConnection(NET_LOGIN);
  int64_t delivered = 0;
  int64_t lost = 0;
  int accepted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WORD port = server.Port();
    if (framework->ConnectServer(connection, LoopbackServer::Address(), &port) != 1 ||
        !server.WaitForAccepted(++accepted, 5000)) {
      state.SkipWithError("connect failed");
      break;
    }
    state.ResumeTiming();
    std::atomic<bool> done{false};
    const double start = ReceivingSeconds(network);
    std::thread sender([&] {
      server.Send(stream);
      done = true;
    });
    size_t popped = DrainPerFrame(connection, count, done);
    state.SetIterationTime(ReceivingSeconds(network) - start);
    sender.join();
    state.PauseTiming();
    framework->DisconnectServer(connection);
    state.ResumeTiming();
    delivered += static_cast<int64_t>(popped);
    lost += static_cast<int64_t>(count - popped);
  }
  state.SetItemsProcessed(delivered);
  state.counters["lost"] = static_cast<double>(lost);
  DestroyFramework();
}

// Receives the stream and hands out each whole packet, copied once into the caller's
// buffer: reads land behind the unfinished rest of the previous one.
class SingleThreadSplitter {
 public:
  explicit SingleThreadSplitter(int fd) : fd_(fd) {}

  // The next packet (word first) into `packet`; false when the stream ended.
  bool Next(int* id, BYTE* packet, int* length) {
    for (;;) {
      if (filled_ - start_ >= 4) {
        uint32_t word;
        memcpy(&word, buffer_ + start_, 4);
        size_t size = 4 + (word & 0xFFFu);
        if (filled_ - start_ >= size) {
          memcpy(packet, buffer_ + start_, size);
          *id = static_cast<int>(word >> 16);
          *length = static_cast<int>(size);
          start_ += size;
          return true;
        }
      }
      memmove(buffer_, buffer_ + start_, filled_ - start_);
      filled_ -= start_;
      start_ = 0;
      ssize_t got = ::recv(fd_, buffer_ + filled_, sizeof(buffer_) - filled_, 0);
      if (got <= 0) return false;
      filled_ += static_cast<size_t>(got);
    }
  }

 private:
  int fd_;
  BYTE buffer_[2 * kNetPacketSize];
  size_t start_ = 0;
  size_t filled_ = 0;
};

void SingleThreadSplitAndCopy(benchmark::State& state) {
  const size_t payload = static_cast<size_t>(state.range(0));
  const size_t count = PacketCount(payload);
  const Bytes& stream = StreamFor(payload);
  LoopbackServer server;
  server.Start();
  int accepted = 0;
  int64_t delivered = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int fd = ConnectRaw(server, ++accepted);
    if (fd < 0) {
      state.SkipWithError("connect failed");
      break;
    }
    state.ResumeTiming();
    const double start = CallingThreadSeconds();
    std::thread sender([&] { server.Send(stream); });
    SingleThreadSplitter splitter(fd);
    BYTE packet[kNetPacketSize];
    int id = 0;
    int length = 0;
    size_t popped = 0;
    while (popped < count && splitter.Next(&id, packet, &length)) {
      benchmark::DoNotOptimize(packet);
      ++popped;
    }
    state.SetIterationTime(CallingThreadSeconds() - start);
    sender.join();
    state.PauseTiming();
    close(fd);
    state.ResumeTiming();
    delivered += static_cast<int64_t>(popped);
  }
  state.SetItemsProcessed(delivered);
}

void BareRecvLoop(benchmark::State& state) {
  const size_t payload = static_cast<size_t>(state.range(0));
  const size_t count = PacketCount(payload);
  const Bytes& stream = StreamFor(payload);
  LoopbackServer server;
  server.Start();
  int accepted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int fd = ConnectRaw(server, ++accepted);
    if (fd < 0) {
      state.SkipWithError("connect failed");
      break;
    }
    state.ResumeTiming();
    const double start = CallingThreadSeconds();
    std::thread sender([&] { server.Send(stream); });
    char buffer[kNetPacketSize];
    size_t received = 0;
    while (received < stream.size()) {
      ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
      if (got <= 0) break;
      received += static_cast<size_t>(got);
    }
    state.SetIterationTime(CallingThreadSeconds() - start);
    sender.join();
    state.PauseTiming();
    close(fd);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

// Enough for a steady median and 99th percentile.
constexpr int kLatencySamples = 1000;

// The run's figure is the median latency; the median and 99th percentile are also
// shown in microseconds (the test command prints both sides' beside the ratio).
void ReportLatency(benchmark::State& state, std::vector<double>* micros) {
  if (micros->empty()) {
    state.SkipWithError("no packet came");
    return;
  }
  std::sort(micros->begin(), micros->end());
  const double median = (*micros)[micros->size() / 2];
  state.SetIterationTime(median / 1e6);
  state.counters["median_us"] = median;
  state.counters["p99_us"] = (*micros)[micros->size() * 99 / 100];
}

// Hands the turn to send from the receiving side to the sender, which sleeps until it
// comes: only the receiving side may run while a packet is on its way, so on two cores
// the network thread is never starved by the measurement itself.
class SendTurn {
 public:
  void Give(int sample) {
    std::lock_guard<std::mutex> hold(lock_);
    turn_ = sample;
    given_.notify_one();
  }
  void Await(int sample) {
    std::unique_lock<std::mutex> hold(lock_);
    given_.wait(hold, [&] { return turn_ == sample; });
  }

 private:
  std::mutex lock_;
  std::condition_variable given_;
  int turn_ = -1;
};

// One packet at a time from a thread of the server's side, sent a moment after the
// receiving side has said it waits (the sender sleeps through that moment, so the
// receiving side has settled into its wait); `receive` returns when the packet is
// whole on the main thread. Microseconds from send to arrival.
template <typename Receive>
std::vector<double> MeasureLatency(LoopbackServer& server, const Bytes& packet, Receive receive) {
  SendTurn turn;
  std::atomic<int64_t> sent_at{0};
  std::thread sender([&] {
    for (int i = 0; i < kLatencySamples; ++i) {
      turn.Await(i);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      sent_at.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
      server.Send(packet);
    }
  });
  std::vector<double> micros;
  for (int i = 0; i < kLatencySamples; ++i) {
    turn.Give(i);
    if (!receive()) break;
    Clock::duration elapsed =
        Clock::now().time_since_epoch() - Clock::duration(sent_at.load(std::memory_order_acquire));
    micros.push_back(std::chrono::duration<double, std::micro>(elapsed).count());
  }
  // A receive that gave up leaves the sender waiting for turns that never come.
  for (int i = static_cast<int>(micros.size()) + 1; i < kLatencySamples; ++i) turn.Give(i);
  sender.join();
  return micros;
}

// Server send to main-thread pop, with the game's own threads: the network thread waits
// for the receive and queues the packet; the main thread pumps the queue, giving up its
// core between looks as a frame loop that waits for the packet would.
void LatencyNetworkThreadToPop(benchmark::State& state) {
  const Bytes packet = LoopbackServer::Frame(8001, Bytes(static_cast<size_t>(state.range(0)), 7));
  KZOutputSetLevel(0);
  NetFramework* framework = GetFramework();
  if (framework == nullptr || framework->Startup() != 1) {
    state.SkipWithError("no network framework");
    return;
  }
  LoopbackServer server;
  server.Start();
  NetConnection* connection = framework->GetConnection(NET_LOGIN);
  WORD port = server.Port();
  if (framework->ConnectServer(connection, LoopbackServer::Address(), &port) != 1 || !server.WaitForAccepted(1, 5000)) {
    state.SkipWithError("connect failed");
    DestroyFramework();
    return;
  }
  std::vector<double> micros;
  for (auto _ : state) {
    micros = MeasureLatency(server, packet, [connection] {
      BYTE out[kNetPacketSize];
      int id = 0;
      int length = 0;
      Clock::time_point give_up = Clock::now() + std::chrono::seconds(5);
      while (!connection->PopPacket(&id, out, &length)) {
        if (Clock::now() > give_up) return false;
        std::this_thread::yield();
      }
      return true;
    });
    ReportLatency(state, &micros);
  }
  framework->DisconnectServer(connection);
  DestroyFramework();
}

// The same packet through a blocking recv on the main thread itself.
void LatencyBareRecv(benchmark::State& state) {
  const Bytes packet = LoopbackServer::Frame(8001, Bytes(static_cast<size_t>(state.range(0)), 7));
  LoopbackServer server;
  server.Start();
  int fd = ConnectRaw(server, 1);
  if (fd < 0) {
    state.SkipWithError("connect failed");
    return;
  }
  std::vector<double> micros;
  for (auto _ : state) {
    micros = MeasureLatency(server, packet, [fd, &packet] {
      BYTE out[kNetPacketSize];
      size_t received = 0;
      while (received < packet.size()) {
        ssize_t got = ::recv(fd, out + received, packet.size() - received, 0);
        if (got <= 0) return false;
        received += static_cast<size_t>(got);
      }
      return true;
    });
    ReportLatency(state, &micros);
  }
  close(fd);
}

// The throughput runs take turns in many short repetitions (bench::RunInterleaved), and
// the least disturbed repetition of each gives the ratio: on a virtual machine the cost
// of a system call changes from one second to the next, and each side makes thousands.
// A repetition is a stream or two: the frames make the product's runs long.
void Repeated(benchmark::internal::Benchmark* run) { bench::LeastOfShortTurns(run, 0.02)->Arg(64)->Arg(1024); }

}  // namespace

BENCHMARK(NetworkThreadToQueue)->Apply(Repeated)->UseManualTime();
BENCHMARK(SingleThreadSplitAndCopy)->Apply(Repeated)->UseManualTime();
BENCHMARK(BareRecvLoop)->Apply(Repeated)->UseManualTime();
BENCHMARK(LatencyNetworkThreadToPop)->Arg(64)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(LatencyBareRecv)->Arg(64)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

BX_BENCHMARK_MAIN_INTERLEAVED()
