// Lets the shell spend a Back request on closing an open calendar before anything else.

export const CLOSE_CALENDAR_EVENT = 'korvel-back-cal';

export function calendrierOuvert(root: ParentNode = document): boolean {
  return root.querySelector('.korvel-calendrier') !== null;
}
