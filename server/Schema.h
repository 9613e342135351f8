#pragma once

namespace server {

// The tables, in SQL that SQLite and PostgreSQL both accept. Documents are keyed by account, kind
// and name; the account's rows go with it in one transaction on deletion. Each store adds the
// columns below to databases made before them.
inline constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS accounts (id TEXT PRIMARY KEY, email_key TEXT NOT NULL UNIQUE, "
    "email TEXT NOT NULL, display_name TEXT NOT NULL, password_hash TEXT NOT NULL, created_at BIGINT NOT "
    "NULL)",
    "CREATE TABLE IF NOT EXISTS sessions (token_digest TEXT PRIMARY KEY, account_id TEXT NOT NULL, "
    "expires_at BIGINT NOT NULL, created_at BIGINT NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS sessions_account ON sessions (account_id)",
    // Every sign-in first drops the expired sessions, on SQLite under the one writing connection.
    "CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions (expires_at)",
    "CREATE TABLE IF NOT EXISTS failed_sign_ins (email_key TEXT PRIMARY KEY, count INTEGER NOT NULL, "
    "last_at BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS documents (account_id TEXT NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL, "
    "body TEXT NOT NULL, meta TEXT NOT NULL, updated_at BIGINT NOT NULL, version BIGINT NOT NULL DEFAULT 0, "
    "PRIMARY KEY (account_id, kind, name))",
    "CREATE TABLE IF NOT EXISTS achievements (account_id TEXT NOT NULL, id TEXT NOT NULL, "
    "percent DOUBLE PRECISION NOT NULL, PRIMARY KEY (account_id, id))",
    "CREATE TABLE IF NOT EXISTS scores (board TEXT NOT NULL, account_id TEXT NOT NULL, score BIGINT NOT "
    "NULL, "
    "PRIMARY KEY (board, account_id))",
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores (board, score)",
    "CREATE TABLE IF NOT EXISTS backups (account_id TEXT PRIMARY KEY, email_digest TEXT NOT NULL, "
    "deleted_at BIGINT NOT NULL)",
};

} // namespace server

namespace server {

struct AddedColumn {
    const char* table;
    const char* column;
    // SQLite's form; PostgreSQL's adds IF NOT EXISTS after ADD COLUMN.
    const char* sql;
};
inline constexpr AddedColumn kAddedColumns[] = {
    {"documents", "version", "ALTER TABLE documents ADD COLUMN version BIGINT NOT NULL DEFAULT 0"},
    {"sessions", "created_at", "ALTER TABLE sessions ADD COLUMN created_at BIGINT NOT NULL DEFAULT 0"},
};

} // namespace server
