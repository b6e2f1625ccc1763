// formatArgumentLine's throughput in line bytes per second, beside memcpy of
// the same number of bytes in the same run: how close rendering comes to a
// plain copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "argument_line.hpp"
#include "bench_cases.hpp"

namespace argecho::bench {
namespace {

// The arguments laid out as the kernel hands them to a program: back to
// back, each after the previous one's NUL.
struct Shape {
  std::string block;
  std::vector<const char*> pointers;
  std::size_t lineBytes = 0;
};

Shape shapeOf(const BenchCase& benchCase) {
  Shape shape;
  for (const std::string& argument : benchCase.arguments) {
    shape.block.append(argument).push_back('\0');
  }
  for (std::size_t offset = 0; offset != shape.block.size();
       offset += std::strlen(shape.block.data() + offset) + 1) {
    shape.pointers.push_back(shape.block.data() + offset);
  }
  shape.lineBytes = formatArgumentLine(shape.pointers).bytes().size();
  return shape;
}

void renderLine(benchmark::State& state, const Shape& shape) {
  for (auto _ : state) {
    const ArgumentLine line = formatArgumentLine(shape.pointers);
    benchmark::DoNotOptimize(line.bytes().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(shape.lineBytes));
}

void copyAsMuch(benchmark::State& state, const Shape& shape) {
  const std::vector<char> source(shape.lineBytes, 'z');
  std::vector<char> target(shape.lineBytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(shape.lineBytes));
}

}  // namespace
}  // namespace argecho::bench

int main(int argc, char** argv) {
  using namespace argecho::bench;
  static const std::vector<BenchCase> cases = benchCases();
  static std::vector<Shape> shapes;
  for (const BenchCase& benchCase : cases) {
    shapes.push_back(shapeOf(benchCase));
  }
  for (std::size_t index = 0; index != cases.size(); ++index) {
    benchmark::RegisterBenchmark((std::string("formatArgumentLine/") + cases[index].name).c_str(),
                                 renderLine, std::cref(shapes[index]));
    benchmark::RegisterBenchmark((std::string("memcpy/") + cases[index].name).c_str(), copyAsMuch,
                                 std::cref(shapes[index]));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
