/*
 * Starts GET requests and returns at once a shared request object, which the client's callback
 * fills in on a later poll.
 */
#include "game/data/time_source.h"

HttpTimeSource::HttpTimeSource(engine::HttpClient& shared) : client_(shared) {}

HttpTimeSource::HttpTimeSource(engine::HttpSettings settings)
    : own_(std::make_unique<engine::HttpClient>(std::move(settings))), client_(*own_) {}

std::shared_ptr<TimeRequest> HttpTimeSource::Get(std::string url) {
  auto request = std::make_shared<TimeRequest>();
  client_.Get(std::move(url), owner_.Token(), [request](const engine::HttpResponse& response) {
    // The response is stored before done is raised.
    request->response = response;
    request->done = true;
  });
  return request;
}

void HttpTimeSource::Poll() {
  if (own_) own_->Poll();
}
