/*
 * Builds the program's fixed context and checks that the window's stored page can be found and
 * decompressed. build_context_on_thread runs the same build on a thread of its own with an 8 MiB
 * stack and waits for it. That thread writes its result into a ContextJob on the caller's stack,
 * and the join makes the result visible before it is moved out.
 */
#include "shell/app_context.h"

#include <pthread.h>

#include <cstring>

#include "shell/assets.h"

namespace orv::shell {
namespace {

constexpr size_t kContextStack = 8 * 1024 * 1024;

struct ContextJob {
  Result<AppContext, std::string> result = unexpected(std::string("the context was never built"));
};

void* build_on_thread(void* data) {
  static_cast<ContextJob*>(data)->result = build_context();
  return nullptr;
}

}  // namespace

Result<AppContext, std::string> build_context() {
  AppContext context{
      .product = "orvelline-modular",
      .version = "0.1.0",
      .identifier = "com.orvelline.modular",
      .window = {.label = "main",
                 .title = "Orvelline Engine (Modular Mode)",
                 .width = 1280,
                 .height = 800,
                 .page = "index.html"},
  };
  const EmbeddedAsset* page = find_asset(context.window.page);
  // Finding the page is not enough: it is also decompressed, so a damaged stored page fails
  // start-up instead of the first page load.
  if (!page) return unexpected("the generated context failed during its creation: no " + context.window.page);
  if (auto bytes = decode_asset(*page); !bytes) {
    return unexpected("the generated context failed during its creation: " + bytes.error());
  }
  return context;
}

Result<AppContext, std::string> build_context_on_thread() {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // When this fails, pthread_create is skipped, so the single error branch below reports either
  // step's error.
  int error = pthread_attr_setstacksize(&attributes, kContextStack);
  ContextJob job;
  pthread_t thread{};
  if (error == 0) error = pthread_create(&thread, &attributes, build_on_thread, &job);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    return unexpected(std::string("unable to create thread with 8MiB stack: ") + std::strerror(error));
  }
  pthread_setname_np(thread, "build-context");
  pthread_join(thread, nullptr);
  return std::move(job.result);
}

}  // namespace orv::shell
