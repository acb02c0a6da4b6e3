// The ledger row in the form the back end's batch commands read (snake_case
// keys). Every reader starts each row from these empty values.
export function emptyLedgerRecord() {
  return {
    invoice_num: '',
    voucher_ref: '',
    invoice_date: '',
    entry_date: '',
    amount_cents: 0,
    tax_code: '',
    lhdn_uuid: null,
    sst_registration: null,
    coa_account_code: '',
    narration: '',
  };
}
