// A thread-local value that foreign_tls_library.cpp reads.
__thread int tls_owner_value = 0;
