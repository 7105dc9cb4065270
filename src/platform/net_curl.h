#pragma once
// libcurl as its callers write it, reached through the network module (net_module.h): the
// transfer library is loaded the first time one of these is called, not with the program.
#include "platform/net_module.h"

// curl.h may already name these two as macros of its own.
#undef curl_easy_setopt
#undef curl_easy_getinfo

#define curl_global_init (*netCalls().global_init)
#define curl_easy_init (*netCalls().easy_init)
#define curl_easy_reset (*netCalls().easy_reset)
#define curl_easy_cleanup (*netCalls().easy_cleanup)
#define curl_easy_setopt (*netCalls().easy_setopt)
#define curl_easy_getinfo (*netCalls().easy_getinfo)
#define curl_easy_perform (*netCalls().easy_perform)
#define curl_easy_strerror (*netCalls().easy_strerror)
#define curl_slist_append (*netCalls().slist_append)
#define curl_slist_free_all (*netCalls().slist_free_all)
