// The three company figures a client may not have at hand: why each matters
// and better ways to get it (shown in steps 2 and 3).
export const FIGURE_HINTS = [
  {
    key: 'employee_count',
    label: 'Employee count',
    why: 'One of the three SSM audit-exemption thresholds (a Sdn Bhd is exempt only if it meets at least 2 of 3: turnover ≤ RM2M, assets ≤ RM2M, staff ≤ 20). Without a real figure the exemption test cannot be completed.',
    alternatives: [
      'Upload the EPF/KWSP contribution statement — the app reads the employee names and counts them for you.',
      'Upload the SOCSO/PERKESO statement as an alternative or cross-check.',
      'Count the payslips in the payroll register for the latest pay cycle.',
      'Ask your accountant — last year\'s financial statements usually disclose the headcount.',
    ],
  },
  {
    key: 'annual_turnover',
    label: 'Annual turnover',
    why: 'The main SSM exemption threshold (≤ RM2M for a Sdn Bhd, ≤ RM3M for a PLT) and the figure LHDN expects for e-Invoice and SST tracking.',
    alternatives: [
      'Use the management accounts or internal profit & loss for the year.',
      'Pull the total from the trial balance (total credit sales).',
      'Estimate from last year\'s audited or management accounts.',
      'As a rough figure, total the deposits shown in the bank statement (note: this misses cash sales).',
    ],
  },
  {
    key: 'total_assets',
    label: 'Total assets',
    why: 'The second SSM exemption threshold (≤ RM2M).',
    alternatives: [
      'Use the trial balance / balance sheet — total assets after accumulated depreciation.',
      'Carry forward from last year\'s financial statements.',
      'Summarise the asset register: land/building, equipment, vehicles, bank balances, receivables.',
    ],
  },
];

// Each figure's key in the profile, beside the key it is flagged under.
export const FIGURE_FIELDS = {
  employee_count: 'employee_count',
  annual_turnover: 'annual_turnover_cents',
  total_assets: 'total_assets_cents',
};
