// Public surface of the record form for the module workspace.

export { RecordForm } from './RecordForm';
