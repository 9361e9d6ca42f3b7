// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class ModelDescription;
class SqliteDatabase;

// The layout of the store in its SQLite file: one table "records" for every entity of the model (a
// column per attribute name, "pk" as primary key, "entity" naming the row's entity), the model's
// indexes, and PRAGMA user_version holding the model version that wrote it.
//
// Brings a file up to the model: creates the layout in a file without tables, adds the columns and
// indexes of a newer model version in place (filling defaults into the existing rows of the entities
// that gained them). Throws CoreDataError(problemsWithStore) for a file of an unknown or newer version;
// then nothing has been written.
void prepareStoreSchema(SqliteDatabase &db, const ModelDescription &model);
