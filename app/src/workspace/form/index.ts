// Public surface of the record form for the module workspace and the shell.

export { RecordForm } from './RecordForm';
export { calendrierOuvert, CLOSE_CALENDAR_EVENT } from './date/openCalendar';
