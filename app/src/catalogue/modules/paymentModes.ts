/** Payment means shared by invoices and the cash book, in display order. */
export const PAYMENT_MODES: readonly string[] = [
  'Virement bancaire',
  'Espèces',
  'Chèque certifié',
  'MTN Mobile Money',
  'Airtel Money',
  'Orange Money',
];
