# What a balancer (or anyone claiming to be one) sends first: the PROXY protocol's version 2 header.
runner_add_fuzz(proxy_header SOURCES ProxyHeaderFuzz.cpp LIBS runner_server_core)
