/*
 * Fetches the seams as a service of the given application.
 */
#include "game/services/service_seams.h"

#include "engine/scene/application.h"

ServiceSeams& ServiceSeams::Of(engine::Application& app) { return app.Service<ServiceSeams>(); }
