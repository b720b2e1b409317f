// Colours and measures of the printed document, shared by the PDF and the HTML print.

export const COLOURS = {
  brand: '#1D3F91',
  gold: '#E8A808',
  ink: '#111318',
  meta: '#334155',
  muted: '#5A6070',
  soft: '#475569',
  caption: '#64748B',
  ruleStrong: '#64748B',
  rule: '#94A3B8',
  zebra: '#F8FAFC',
  totalFill: '#E4E7EC',
  white: '#FFFFFF',
} as const;

/** Share of the usable width taken by the blue part of the top band. */
export const BAND_BLUE_SHARE = 0.74;
